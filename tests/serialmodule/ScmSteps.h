// Running the serial module editor and its dialogs through a user's input: a small configuration to start from,
// the editor behind a scripted dialog, and clicks on its tree items and list rows.
#pragma once

#include "afx/afx.h"
#include "rtu/DialogSteps.h"
#include "serialmodule/PacketEditDlg.h"
#include "serialmodule/SerialModuleConfigDlg.h"
#include "serialmodule/ScmAddress.h"
#include "support/DialogScript.h"
#include "support/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace scmtest {

using rtutest::Step;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MouseButton;

constexpr const char* kEditorCaption = "SCM Configuration";
constexpr const char* kItemCaption = "Parameter Edit";
constexpr const char* kConversionCaption = "Conversion Format";

// Absolute addressing; inputs D1000 + 6 + 4 = D1010.. (12 words), outputs D2000 + 3 + 2 = D2005.. (8 words); both
// ports in MODBUS mode, no items, no groups.
inline CSerialModuleConfig SmallConfig()
{
    CSerialModuleConfig config;
    config.bAbsoluteAddressing = 1;
    const int ranges[8] = { 1000, 2000, 6, 3, 4, 12, 2, 8 };
    std::copy(std::begin(ranges), std::end(ranges), config.nDRange);
    config.strModuleName = "SCM";
    return config;
}

inline CModbusItem Item(int word, int bit, int length)
{
    CModbusItem item;
    item.wMasterOffset = static_cast<WORD>(word);
    item.nMasterBit = static_cast<BYTE>(bit);
    item.nLength = static_cast<BYTE>(length);
    item.nSlaveDevice = 1;
    return item;
}

inline CProtocolGroup Group(int id, const char* name)
{
    CProtocolGroup group;
    group.wId = static_cast<WORD>(id);
    group.strName = name;
    return group;
}

inline CSerialModuleConfigDlg& Editor(DialogScript& d)
{
    auto* pEditor = dynamic_cast<CSerialModuleConfigDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    EXPECT_NE(pEditor, nullptr);
    return *pEditor;
}

inline HWND Tree(DialogScript& d) { return d.Item(IDC_SCM_TREE); }

// The tree item with this label (depth first), nullptr when there is none.
inline HTREEITEM FindItem(HWND tree, const std::string& label, HTREEITEM hFrom = TVI_ROOT)
{
    HTREEITEM h = hFrom == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, hFrom);
    for (; h != nullptr; h = TreeView_GetNextSibling(tree, h)) {
        char text[128] {};
        TVITEM item {};
        item.mask = TVIF_TEXT;
        item.hItem = h;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TreeView_GetItem(tree, &item);
        if (label == text)
            return h;
        if (HTREEITEM hChild = FindItem(tree, label, h))
            return hChild;
    }
    return nullptr;
}

// A label, or "parent/child" for a child of that root.
inline HTREEITEM FindPath(HWND tree, const std::string& path)
{
    const size_t slash = path.find('/');
    if (slash == std::string::npos)
        return FindItem(tree, path);
    const HTREEITEM hParent = FindItem(tree, path.substr(0, slash));
    return hParent == nullptr ? nullptr : FindItem(tree, path.substr(slash + 1), hParent);
}

inline void ClickItem(DialogScript& d, const std::string& label, MouseButton button = MouseButton::Left)
{
    const HWND tree = Tree(d);
    const HTREEITEM hItem = FindPath(tree, label);
    ASSERT_NE(hItem, nullptr) << label;
    RECT rc {};
    *reinterpret_cast<HTREEITEM*>(&rc) = hItem;
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc));
    Input::Click(Input::At(tree, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), button);
}

inline std::string SelectedLabel(DialogScript& d)
{
    CSerialModuleConfigDlg& editor = Editor(d);
    const HTREEITEM h = editor.m_tree.GetSelectedItem();
    return h == nullptr ? std::string() : std::string(editor.m_tree.GetItemText(h).GetString());
}

inline std::string TabLabel(DialogScript& d)
{
    char text[128] {};
    TCITEM item {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(d.Item(IDC_SCM_TAB), TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// The visible page of the editor, by name.
inline std::string ShownPage(DialogScript& d)
{
    CSerialModuleConfigDlg& e = Editor(d);
    const std::pair<CWnd*, const char*> pages[] = { { &e.m_registerMapPage, "register" }, { &e.m_readPage, "read" },
        { &e.m_writePage, "write" }, { &e.m_sequencePage, "sequence" }, { &e.m_groupPage, "group" } };
    std::string shown;
    for (const auto& page : pages)
        if (page.first->IsWindowVisible())
            shown += shown.empty() ? page.second : std::string("+") + page.second;
    return shown;
}

// The steps one per idle of the dialog's loop. The next step is queued after the current one ran, so that a menu
// or box the current step scripts is answered before it.
inline void ExpectSteps(const std::string& caption, std::vector<Step> steps, size_t i = 0)
{
    if (i >= steps.size())
        return;
    DialogScript::Expect(caption, [caption, steps, i](DialogScript& d) {
        steps[i](d);
        ExpectSteps(caption, steps, i + 1);
    });
}

// Every step queued at once, for a dialog that opens inside a step of another (whose later steps then follow these).
inline void ExpectAll(const std::string& caption, std::vector<Step> steps)
{
    for (Step& step : steps)
        DialogScript::Expect(caption, std::move(step));
}

// Runs the editor on config with the steps, one per idle; after OK the config takes the editor's record.
inline INT_PTR RunEditor(CSerialModuleConfig& config, std::vector<Step> steps)
{
    CSerialModuleConfigDlg dlg(config);
    ExpectSteps(kEditorCaption, std::move(steps));
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        config = dlg.m_config;
    return result;
}

// Runs the Packet Edit dialog on a Tx packet of SmallConfig() with the steps; after OK the packet takes the edit.
inline INT_PTR RunPacketEdit(CProtocolPacket& packet, std::vector<Step> steps)
{
    CSerialModuleConfig config = SmallConfig();
    CPacketEditDlg dlg;
    dlg.m_bTx = 1;
    dlg.m_pConfig = &config;
    dlg.m_packet = packet;
    ExpectSteps("Packet Edit", std::move(steps));
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        packet = dlg.m_packet;
    return result;
}

// Runs a segment editor on a copy of the segment with the steps; setup fills its other members first. After OK the
// segment takes the edit.
template <class Dlg>
INT_PTR RunSegmentDlg(const char* caption, CPacketSegment& segment, std::vector<Step> steps,
    const std::function<void(Dlg&)>& setup = {})
{
    Dlg dlg;
    dlg.m_segment = segment;
    if (setup)
        setup(dlg);
    ExpectSteps(caption, std::move(steps));
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK)
        segment = dlg.m_segment;
    return result;
}

// The number of entries of a drop-down list.
inline int ComboCount(DialogScript& d, int id) { return static_cast<int>(SendMessage(d.Item(id), CB_GETCOUNT, 0, 0)); }

// A cell's centre of a list row.
inline POINT RowPoint(HWND list, int row) { return rtutest::CellPoint(list, row, 1); }

} // namespace scmtest
