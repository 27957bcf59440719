// Upload: the edited station replaced by what the adapter holds: its stored adapter configuration (state 11), then
// every slot's module configuration (state 10) and parameter words (state 14, RemoteIoConfigDlgAttributeImage.cpp).
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "online/ExplicitRequestBlock.h"
#include "online/OutputMessageSink.h"
#include "remoteio/StationRequestStates.h"

#include <algorithm>
#include <utility>

namespace {

using enum stationrequest::State;

// The Message Output code of an upload that found no module stored; a code of its own, shared with no other kind
// of line.
constexpr int kNothingStoredCode = 122;

} // namespace

void CRemoteIoConfigDlg::OnUploadButton()
{
    if (AfxMessageBox(IDS_UPLOAD_QUESTION, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    m_selection.curCell = CPoint(0, 0);
    RedrawPicture();
    StartUpload();
}

void CRemoteIoConfigDlg::OnUpload() { StartUpload(); }

void CRemoteIoConfigDlg::StartUpload()
{
    m_selection.curCell = m_selection.anchorCell = CPoint(-1, -1);
    m_request.nCurrentSlot = 1;
    m_request.nCurrentAttribute = 1;
    ResetRemoteIoStation(&m_station);
    FillRackInfoList(0, 0);
    RepaintNow();
    BeginRequest(kUploadAdapterState);
    if (RunProgress(kModuleCount, 0) != IDOK) {
        RepairAfterCancel();
    }
    EndOnlineOperation();
    RepaintNow();
}

void CRemoteIoConfigDlg::ApplyUploadedAdapterAttributes()
{
    ApplyCommonAdapterAttributes();
    m_station.nAdapterH = static_cast<BYTE>(m_station.attributes[7]);
    m_station.nModuleErrorAction = static_cast<BYTE>(m_station.attributes[14]);
}

void CRemoteIoConfigDlg::OnUploadAdapterReply(const ExplicitReplyRecord& reply)
{
    StepProgress(IDS_UPLOADING_ADAPTER);
    const int attribute = m_request.nCurrentAttribute;
    const int word = StoreReplyWord(reply);
    if (attribute == kFirstSlotCountAttribute && word == kNoRack) {
        EndOnlineOperation();
        AfxMessageBox(IDS_UPLOAD_ERROR, MB_OK | MB_ICONINFORMATION);
        CloseProgress();
        m_station.racks[0].nRackId = 1;
        RedrawPicture();
        return;
    }
    if (attribute < kLastAdapterAttribute) {
        m_request.nCurrentAttribute = attribute == 4 ? 8 : attribute == 10 ? 14 : attribute == 14 ? 16 : attribute + 1;
        return;
    }
    ApplyUploadedAdapterAttributes();
    RedrawPicture();
    BeginModuleWalk(kUploadModuleState, kModuleIdAttribute, IDS_UPLOADING_MODULES, 0);
}

void CRemoteIoConfigDlg::OnUploadModuleReply(const ExplicitReplyRecord& reply)
{
    const int slot = m_request.nCurrentSlot;
    StepProgress(IDS_UPLOADING_MODULES, slot);
    const int index = slot - 1;
    if (index < 0 || index >= kModuleCount) {
        EndOnlineOperation();
        CloseProgress();
        return;
    }
    const int* table = m_station.attributes;
    const int attribute = m_request.nCurrentAttribute;
    const int word = StoreReplyWord(reply);
    const auto flag = [this](int a) {
        if (a >= 1 && a <= kAttributeFlags)
            m_request.attributeFlags[a - 1] = 1;
    };

    bool slotEnd = false;
    if (attribute == kModuleIdAttribute) {
        if (word == 0) {
            // An empty slot: its record cleared, no more to read.
            BuildModuleFromAttributes(&m_station.modules[index]);
            ClearStationAttributeTable(&m_station);
        } else {
            std::fill(std::begin(m_request.attributeFlags), std::end(m_request.attributeFlags), 0);
            for (const int a : { 4, 5, 7, 8, 10, 12, 13, 14 })
                flag(a);
            if (word == CIoModuleRecord::kSerialModuleId)
                for (int a = 43; a <= 46; ++a)
                    flag(a);
            m_request.nCurrentAttribute = NextModuleAttribute(kModuleIdAttribute);
            return;
        }
    } else {
        if (attribute == kParamWordsAttribute) {
            // The listed parameter numbers sit at 16 ... 40: a count beyond them is not a configuration this editor
            // wrote, and its flags would run past the table of attributes.
            if (word > kMaxListedParamWords) {
                EndOnlineOperation();
                AfxMessageBox(IDS_UPLOAD_ERROR, MB_OK | MB_ICONINFORMATION);
                CloseProgress();
                RedrawPicture();
                return;
            }
            for (int k = 0; k < word; ++k)
                flag(kFirstParamAttribute + k);
            if (table[12] + table[14] != 0)
                flag(kInputOffsetAttribute);
            if (table[13] + table[14] != 0)
                flag(kOutputOffsetAttribute);
        }
        const int next = NextModuleAttribute(attribute);
        if (next != 0) {
            m_request.nCurrentAttribute = next;
            return;
        }
        slotEnd = true;
    }

    if (slotEnd) {
        CIoModuleRecord& module = m_station.modules[index];
        BuildModuleFromAttributes(&module);
        RedrawPicture();
        ClearStationAttributeTable(&m_station);
        if (module.params.GetCount() != 0) {
            m_request.nState = kParameterUploadState;
            m_request.nCurrentAttribute = 1;
            return;
        }
    }
    if (slot + 1 > SlotWalkEnd()) {
        EndOnlineOperation();
        FinishUpload();
        FillRackInfoList(0, 0);
        return;
    }
    m_request.nCurrentSlot = static_cast<BYTE>(slot + 1);
    m_request.nCurrentAttribute = kModuleIdAttribute;
    m_request.nState = kUploadModuleState;
}

void CRemoteIoConfigDlg::FinishUpload()
{
    EndWithWorkFile();
    // An adapter that never took a download answers its racks alone: the user learns why the station came back
    // without its modules.
    bool anyModule = false;
    for (int index = 0; index < kModuleCount && !anyModule; ++index)
        anyModule = std::as_const(m_station.modules)[index].nConfigModuleId != 0;
    COutputMessageSink* pOutput = COutputMessageSink::FromActiveView();
    if (!anyModule && pOutput != nullptr) {
        CString text;
        text.Format(IDS_UPLOAD_NOTHING_STORED, m_nMacId);
        pOutput->AddOutputMessage(kNothingStoredCode, text);
    }
}
