// Windows a commissioning engineer leaves open for a shift, with their timers running: each dialog is run modally on
// the virtual clock for eight hours of its ticks (a few minutes in CI's brief run), time moving to the next timer
// whenever its loop runs dry, as it does in the program. The heap in use is read after the first minute and at the
// end; heap_growth_KiB is judged (bench/check_ratios.py): what a window keeps per tick or per paint shows there.
#include "afx/afx.h"
#include "afx/Dialog.h"
#include "model/StationOperations.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "remoteio/SerialModuleDownloadInfoDlg.h"
#include "rtu/RtuConfigDlg.h"
#include "scanner/ParamEditDlg.h"

#include "ParamEdsFile.h"
#include "WindowShift.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace windowshift;

// The remote-I/O station editor on a station of its own, with its 20 ms request timer and 100 ms state timer.
struct StationEditor {
    std::unique_ptr<CRemoteIoStation> station = std::make_unique<CRemoteIoStation>();
    std::unique_ptr<CRemoteIoConfigDlg> dialog = std::make_unique<CRemoteIoConfigDlg>();

    StationEditor() { CStationOperations::ResetRemoteIoStation(station.get()); }
    void Run() { dialog->RunOn(*station, 5, 0, 0); }
};

// One run of each: the growth is a count of bytes, which a second run on a busier machine would not change.
void BM_StationEditorShift(benchmark::State& state)
{
    StationEditor editor;
    Shift(state, [&] { editor.Run(); });
}
BENCHMARK(BM_StationEditorShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The serial module's download information left open over the station editor, whose timers tick beneath it.
void BM_SerialDownloadInfoShift(benchmark::State& state)
{
    StationEditor editor;
    CSerialModuleDownloadInfoDlg info(editor.dialog.get());
    info.m_nSlot = 3;
    info.m_nCom1Flags = kGroupConfigured | kReadWordConfigured | kReadWordDownloaded;
    info.m_nGroupFlags = kGroupConfigured | kGroupDownloaded;
    Shift(state, [&] { editor.Run(); }, [&](const win::ModalLoop*) {
        info.DoModal();
        return true;
    });
}
BENCHMARK(BM_SerialDownloadInfoShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The RTU Configuration dialog of an RTU node, its 50 ms timer running.
void BM_RtuConfigShift(benchmark::State& state)
{
    CRtuConfigDlg dialog;
    dialog.m_nMacId = 7;
    Shift(state, [&] { dialog.DoModal(); });
}
BENCHMARK(BM_RtuConfigShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The Parameters Edit dialog on an EDS file of 2,000 parameters, its two 50 ms timers running.
void BM_ParamEditShift(benchmark::State& state)
{
    parambench::Folder();
    CParamEditDlg dialog;
    dialog.m_strEdsFile = parambench::kName;
    Shift(state, [&] { dialog.DoModal(); });
}
BENCHMARK(BM_ParamEditShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
