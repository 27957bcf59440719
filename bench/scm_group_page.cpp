// The serial module editor's group page at the group's limits: 1,000 commands and 1,000 Tx and 1,000 Rx packets of
// 32 segments. Filling the packet list and the command list each against formatting the same cell texts into a
// vector may cost at most three times as much (the list's rows, with redraw off during the refill, must stay a small
// part of it). Deleting a packet, with the renumbering of every command's references and both lists refilled, may
// cost at most 1.2 times the refill alone. CI's brief run takes 100 commands and 100 packets of each kind.
#include "serialmodule/ProtocolGroupPage.h"

#include "BriefRun.h"
#include "ParentWindow.h"

#include "afx/WinApp.h"
#include "resources/resource.h"
#include "serialmodule/PacketSegment.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const int kCommands = FullOrBrief(1000, 100);
const int kPackets = FullOrBrief(1000, 100); // of each kind
constexpr int kSegments = 32;

CProtocolPacket Packet(const char* prefix, int n)
{
    CProtocolPacket packet;
    packet.strName.Format("%s Packet%d", prefix, n);
    for (int s = 0; s < kSegments; ++s) {
        if (s % 2 == 0)
            packet.segments.push_back(CPacketSegment { scm::MessageConstant, scm::ConstantHex,
                { static_cast<BYTE>(s), static_cast<BYTE>(n), 0x0D, 0x0A } });
        else
            packet.segments.push_back(
                CPacketSegment { scm::MessageConstant, scm::ConstantAscii, { 'R', 'E', 'A', 'D' } });
    }
    return packet;
}

// Every command sends and receives; Tx packet 1 and Rx packet 1 are referred to by none, so either can be deleted.
CSerialModuleConfig GroupAtLimits()
{
    CSerialModuleConfig config;
    CProtocolGroup group;
    group.strName = "Bench";
    group.wId = 1;
    for (int i = 0; i < kPackets; ++i) {
        group.txPackets.push_back(Packet("Tx", i + 1));
        group.rxPackets.push_back(Packet("Rx", i + 1));
    }
    for (int i = 0; i < kCommands; ++i) {
        CProtocolCommand command;
        command.nType = CProtocolCommand::SendReceive;
        command.wSendPacket = static_cast<WORD>(2 + i % (kPackets - 1));
        command.wReceivePacket = static_cast<WORD>(2 + (i * 7) % (kPackets - 1));
        command.nSuccessAction = i + 1 < kCommands ? CProtocolCommand::Next : CProtocolCommand::End;
        command.nFailAction = CProtocolCommand::Goto;
        command.wFailGoto = static_cast<WORD>(1 + (i * 13) % kCommands);
        command.nRetry = 3;
        command.wSendWait = 10;
        command.wTimeout = 500;
        group.commands.push_back(command);
    }
    config.groups.groups = { group };
    return config;
}

// The page made as the editor makes it: the record set before the window, the group index before the fill.
class BenchPage {
public:
    BenchPage() : config_(GroupAtLimits())
    {
        page_.m_pConfig = &config_;
        page_.Create(CProtocolGroupPage::IDD, &BenchParentWindow());
        page_.m_nGroupIndex = 0;
        page_.ShowGroupHeader();
        page_.ShowWindow(SW_SHOW);
    }
    ~BenchPage() { page_.DestroyWindow(); }
    BenchPage(const BenchPage&) = delete;
    BenchPage& operator=(const BenchPage&) = delete;

    CProtocolGroupPage& Page() { return page_; }
    CSerialModuleConfig& Config() { return config_; }

private:
    CSerialModuleConfig config_;
    CProtocolGroupPage page_;
};

CString Number(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

void BM_GroupFillCommandList(benchmark::State& state)
{
    BenchPage bench;
    for (auto _ : state)
        bench.Page().FillCommandList(-1);
    if (bench.Page().m_listCommand.GetItemCount() != kCommands)
        state.SkipWithError("the command list does not hold every command");
}
BENCHMARK(BM_GroupFillCommandList)->Unit(benchmark::kMillisecond);

void BM_CommandCellsIntoVector(benchmark::State& state)
{
    const CSerialModuleConfig config = GroupAtLimits();
    const CProtocolGroup& group = config.groups.groups[0];
    for (auto _ : state) {
        std::vector<CString> cells;
        cells.reserve(kCommands * 10);
        for (size_t i = 0; i < group.commands.size(); ++i) {
            cells.push_back(Number(static_cast<long long>(i + 1)));
            for (const CString& cell : scm::CommandRowCells(group, group.commands[i]))
                cells.push_back(cell);
        }
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_CommandCellsIntoVector)->Unit(benchmark::kMillisecond);

void BM_GroupFillPacketList(benchmark::State& state)
{
    BenchPage bench;
    for (auto _ : state)
        bench.Page().FillPacketList(-1);
    if (bench.Page().m_listPacket.GetItemCount() != 2 * kPackets)
        state.SkipWithError("the packet list does not hold every packet");
}
BENCHMARK(BM_GroupFillPacketList)->Unit(benchmark::kMillisecond);

void BM_PacketCellsIntoVector(benchmark::State& state)
{
    const CSerialModuleConfig config = GroupAtLimits();
    const CProtocolGroup& group = config.groups.groups[0];
    for (auto _ : state) {
        std::vector<CString> cells;
        cells.reserve(2 * kPackets * 4);
        int row = 0;
        for (const auto* packets : { &group.txPackets, &group.rxPackets }) {
            for (const CProtocolPacket& packet : *packets) {
                cells.push_back(Number(++row));
                cells.push_back(packets == &group.txPackets ? "Tx" : "Rx");
                cells.push_back(packet.strName);
                cells.push_back(scm::PacketViewText(packet, config));
            }
        }
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_PacketCellsIntoVector)->Unit(benchmark::kMillisecond);

// Both lists refilled as a packet's removal leaves them, the first packet row selected.
void BM_GroupRefillBothLists(benchmark::State& state)
{
    BenchPage bench;
    for (auto _ : state) {
        bench.Page().FillPacketList(0);
        bench.Page().FillCommandList(-1);
    }
}
BENCHMARK(BM_GroupRefillBothLists)->Unit(benchmark::kMillisecond);

// Delete on the first Tx row with the packet list focused; the group is put back between runs, untimed.
void BM_GroupDeletePacket(benchmark::State& state)
{
    BenchPage bench;
    const CProtocolGroup whole = bench.Config().groups.groups[0];
    CProtocolGroupPage& page = bench.Page();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Config().groups.groups[0] = whole;
        page.FillPacketList(0);
        page.FillCommandList(-1);
        page.m_listPacket.SetFocus();
        state.ResumeTiming();
        page.SendMessage(WM_COMMAND, ID_SCM_DELETE_ITEM);
    }
    const CProtocolGroup& group = bench.Config().groups.groups[0];
    if (group.txPackets.size() != kPackets - 1u || group.commands[0].wSendPacket != whole.commands[0].wSendPacket - 1)
        state.SkipWithError("the packet was not deleted with its references renumbered");
}
BENCHMARK(BM_GroupDeletePacket)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
