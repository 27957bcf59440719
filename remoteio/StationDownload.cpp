// The station download after the configuration handshake: the adapter's attributes (state 2), each slot's module
// attributes (state 6) and parameter words (state 13), slot after slot, then the commit (state 17).
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include "model/StationOperations.h"

#include <utility>

namespace {

constexpr int kDownloadModuleState = 6;
constexpr int kDownloadParameterState = 13;
constexpr int kCommitState = 17;
constexpr int kLastAdapterAttribute = 32;
constexpr int kSlotAttribute = 4;

} // namespace

int CRemoteIoConfigDlg::NextSlot(int nSlot)
{
    if (nSlot < 1 || nSlot > SlotWalkEnd())
        return 0;
    m_bSlotConfigured = std::as_const(m_station.modules)[nSlot - 1].nConfigModuleId != 0 ? 1 : 0;
    return nSlot;
}

void CRemoteIoConfigDlg::DownloadSlot(int nSlot)
{
    const int slot = NextSlot(nSlot);
    if (slot == 0) {
        m_nCurrentSlot = 0;
        m_nRequestState = kCommitState;
        return;
    }
    m_nCurrentSlot = static_cast<BYTE>(slot);
    m_nRequestState = kDownloadModuleState;
    m_nCurrentAttribute = kSlotAttribute;
    if (m_bSlotConfigured) {
        const CIoModuleRecord& module = std::as_const(m_station.modules)[slot - 1];
        BuildModuleAttributeTable(&module);
        BuildModuleAttributeList(module);
    } else {
        // An empty slot still writes its attribute 4 = 0, so the adapter learns that the slot is empty.
        ClearStationAttributeTable(&m_station);
    }
}

void CRemoteIoConfigDlg::OnDownloadAdapterReply(const ExplicitReplyRecord&)
{
    const int attribute = m_nCurrentAttribute;
    if (attribute < kLastAdapterAttribute) {
        // Attributes 11 ... 13 and 15 are not the configuration's: 10 goes on at 14, 14 at 16.
        const int next = attribute + 1;
        m_nCurrentAttribute = next == 11 ? 14 : next == 15 ? 16 : next;
        return;
    }
    DownloadSlot(1);
}

void CRemoteIoConfigDlg::OnDownloadModuleReply(const ExplicitReplyRecord&)
{
    const int next = m_bSlotConfigured ? NextModuleAttribute(m_nCurrentAttribute) : 0;
    if (next != 0) {
        m_nCurrentAttribute = next;
        return;
    }
    const int index = m_nCurrentSlot - 1;
    if (m_bSlotConfigured && index >= 0 && index < kModuleCount && SumParamWords(m_station.modules[index]) > 0) {
        ClearStationAttributeTable(&m_station);
        BuildParameterImage(m_station.modules[index], m_station.attributes);
        m_nRequestState = kDownloadParameterState;
        m_nCurrentAttribute = 1;
        return;
    }
    DownloadSlot(m_nCurrentSlot + 1);
}

void CRemoteIoConfigDlg::OnDownloadParameterReply(const ExplicitReplyRecord&)
{
    const int index = m_nCurrentSlot - 1;
    const int count = index >= 0 && index < kModuleCount ? CountDoubleWordParams(m_station.modules[index]) : 0;
    if (m_nCurrentAttribute <= count && m_nCurrentAttribute < CRemoteIoStation::kAttributeCount - 1) {
        ++m_nCurrentAttribute;
        return;
    }
    DownloadSlot(m_nCurrentSlot + 1);
}
