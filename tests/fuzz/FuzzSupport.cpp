#include "FuzzSupport.h"

#include "support/SourcePaths.h"
#include "win/dialog.h"
#include "win/hostfs.h"
#include "win/messagebox.h"
#include "win/modalloop.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace fuzz {

namespace {

namespace fs = std::filesystem;

std::string& Folder()
{
    static std::string folder;
    return folder;
}

void RemoveFolder()
{
    if (!Folder().empty()) {
        std::error_code ignored;
        fs::remove_all(fs::path(Folder()).parent_path(), ignored);
    }
}

} // namespace

void Prepare(std::initializer_list<const char*> dataFolders)
{
    if (!Folder().empty())
        return;
    // Memory-backed where the host has it: the targets write every input to a file.
    const char* tmp = std::getenv("TMPDIR");
    std::error_code noShm;
    const char* base = tmp && *tmp ? tmp : fs::is_directory("/dev/shm", noShm) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/veltrane-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const fs::path root(pattern);
    const fs::path program = root / "program";
    const fs::path home = root / "home";
    fs::create_directories(program / "temp");
    fs::create_directories(program / "EDS");
    fs::create_directories(home);
    for (const char* folder : dataFolders)
        fs::copy(fs::path(testsupport::DataDir()) / folder, program / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    setenv("VELTRANE_PROGRAM_DIR", program.c_str(), 1);
    setenv("VELTRANE_HOME", home.c_str(), 1);
    Folder() = program.string();
    std::atexit(RemoveFolder);
    // Every box is answered with its first button, at once.
    win::SetMessageBoxSink([](const win::MessageBoxRequest& request) {
        switch (request.type & 0x0F) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDRETRY;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
        }
    });
}

void AnswerDialogs()
{
    constexpr ULONGLONG kStartMs = 1'000'000;
    constexpr int kCancelTries = 8;
    win::UseVirtualClock(kStartMs);
    win::SetIdleWaitHook([](const win::ModalLoop* loop) {
        static HWND last = nullptr;
        static int tries = 0;
        if (loop != nullptr && loop->window != nullptr && std::string_view(loop->kind) == "dialog") {
            tries = loop->window == last ? tries + 1 : 0;
            last = loop->window;
            if (tries < kCancelTries) {
                ::EndDialog(loop->window, IDCANCEL);
                return true;
            }
        }
        return false;
    });
}

const std::string& ProgramFolder() { return Folder(); }

std::string WriteProgramFile(const std::string& relative, const uint8_t* data, size_t size)
{
    const fs::path path = fs::path(Folder()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

void SettleFile(const std::string& hostPath)
{
    static const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    static long long inputs = 0;
    fs::last_write_time(hostPath, past + std::chrono::milliseconds(++inputs));
}

std::string WindowsPath(const std::string& hostPath) { return win::hostfs::ToWindowsPath(hostPath); }

} // namespace fuzz
