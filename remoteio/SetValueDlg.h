// The Set Value dialog: writes one value into an output channel's register or a mapped parameter's registers of
// the module the Monitor dialog shows. The value is typed with its base ("B101", "K100", "H1F"), as a float, or
// chosen from the parameter's value texts; Send checks it, builds the write and hands it to the monitor, which
// sends it on its next tick. Each Send adds a line to the log; the dialog stays open until Cancel or until the
// project goes offline.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "afx/RichEditCtrl.h"
#include "resources/resource.h"

#include <vector>

class CIoModuleRecord;
class CModuleMonitorDlg;
class CModuleParamRecord;
class ModuleParamDef;

class CSetValueDlg : public CDialog {
public:
    enum { IDD = IDD_SET_VALUE };
    static constexpr UINT kTimerId = 0;
    static constexpr UINT kHandOverMs = 100;
    static constexpr int kLogLines = 7;

    explicit CSetValueDlg(CWnd* pParent = nullptr);
    ~CSetValueDlg() override;

    int m_nWriteLength = 100;
    BYTE m_writeFrame[256] {};
    int m_nWriteExpected = 0;
    int m_bPending = 0;
    int m_nRequestFamily = 0;
    // Set by the read/write list before each run.
    int m_nOutputEntry = 0;
    int m_nOutputStart = 0;
    BOOL m_bOutputMapped = TRUE; // the output block has a first register
    CIoModuleRecord* m_pModule = nullptr;
    int m_nParameterNumber = -1;
    CModuleMonitorDlg* m_pMonitor = nullptr;

    CButton m_checkFloat;
    CComboBox m_comboChoice;
    CEdit m_editFloat;
    CRichEditCtrl m_log;
    CComboBox m_comboDevice;
    CEdit m_editValue;

    // Value texts: a base prefix (B, K, H) and digits of that base.
    static int GetValueBase(const CString& text);
    static BOOL IsValidValueText(const CString& text);
    // The value of a valid text as an unsigned 32-bit number; FALSE when it is not valid or does not fit.
    static BOOL ParseValue(const CString& text, unsigned& value);
    // The value in the base of the prefix text, after the prefix; empty without a prefix.
    static CString FormatWithPrefix(const CString& prefixText, unsigned value, BOOL bSigned);
    // A well-formed decimal number: an optional "-", digits with at most one ".", at least one digit.
    static BOOL IsFloatText(const CString& text);

    static int GetParameterWordCount(const CIoModuleRecord& module, int n);
    static int GetParameterWordOffset(const CIoModuleRecord& module, int n);
    int GetEntryRegister(int k) const;
    int GetParameterRegister(int n) const;
    int FindMappedParameter(int nRank) const;

    void FillDeviceCombo();
    void ShowEntryEditor();
    void ShowParameterEditor(int nFieldType);
    // Builds the write of the current choice; FALSE (after its message) when nothing is to be sent.
    BOOL SendValue();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDeviceChange();
    afx_msg void OnFloatTextChange();
    afx_msg void OnFloatCheck();
    afx_msg void OnValueKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    int& RowKind() const;
    const ModuleParamDef* Def(int n) const;
    CModuleParamRecord* Entry(int n) const;
    int CountOutputEntries() const;
    BOOL IsDigital() const;
    // What one Send writes: the words from register nRegister, and the log's text of the value.
    struct ValueWrite {
        int nRegister = 0;
        std::vector<int> words;
        CString data;
    };
    // The typed value, refused (after its message) unless complete and at most limit.
    BOOL ReadTypedValue(unsigned limit, unsigned& value) const;
    // The float text's bit pattern, refused (after its message) unless a decimal number.
    BOOL ReadFloatBits(unsigned& bits, CString& text) const;
    BOOL BuildDigitalWrite(ValueWrite& write) const;
    BOOL BuildOutputWrite(ValueWrite& write) const;
    BOOL BuildParameterWrite(ValueWrite& write) const;
    BOOL CheckParameterHasWords(int n) const;
    BOOL BuildIntegerParameterWrite(ValueWrite& write, CModuleParamRecord& entry, const ModuleParamDef& def) const;
    BOOL BuildFloatParameterWrite(ValueWrite& write, CModuleParamRecord& entry, const ModuleParamDef& def) const;
    // Frames of a write of words from register D.
    BOOL BuildWrite(int nRegister, const std::vector<int>& words);
    void AppendLog(const CString& data, const CString& registers);
    void UpdateSendButton();
    static CString RegisterText(int nRegister, int nWords);
};
