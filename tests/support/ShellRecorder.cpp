#include "support/ShellRecorder.h"

#include "support/Harness.h"

#include <mutex>

namespace testsupport {
namespace {

struct Recorder {
    std::mutex mutex;
    std::vector<win::ShellExecuteCall> calls;
};

Recorder& TheRecorder()
{
    static Recorder recorder;
    return recorder;
}

void Record(const win::ShellExecuteCall& call)
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.calls.push_back(call);
}

const PerTestHook s_hook(
    [] {
        ShellRecorder::Clear();
        win::SetShellExecuteSink(Record);
    },
    [] {
        win::SetShellExecuteSink(nullptr);
        ShellRecorder::Clear();
    });

} // namespace

std::vector<win::ShellExecuteCall> ShellRecorder::Calls()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    return recorder.calls;
}

void ShellRecorder::Clear()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.calls.clear();
}

} // namespace testsupport
