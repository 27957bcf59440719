/*
 * Gives a fuzz target a throwaway program folder and keeps the program from waiting for a person.
 * Prepare comes first: it makes the folder, points the program at it through environment variables
 * and answers message boxes. WriteProgramFile then puts each input below that folder, and
 * SettleFile gives it a new time stamp. The folder's path is the shared state, and its temporary
 * root is deleted at exit.
 */
#include "FuzzSupport.h"

#include "support/SourcePaths.h"
#include "win/dialog.h"
#include "win/hostfs.h"
#include "win/messagebox.h"
#include "win/modalloop.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Empty until Prepare has made the folders, which is how Prepare and RemoveFolder tell whether
// there is anything to do.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

// Removes the parent, so the home folder beside the program folder goes too. The error code keeps
// a failed removal from throwing during exit.
void RemoveFolder()
{
    if (!Folder().empty()) {
        std::error_code ignored;
        fs::remove_all(fs::path(Folder()).parent_path(), ignored);
    }
}

} // namespace

// Only the first call has an effect; folders named in a later call are not copied.
void Prepare(std::initializer_list<const char*> dataFolders)
{
    if (!Folder().empty())
        return;
    // Memory-backed where the host has it: the targets write every input to a file.
    const char* tmp = std::getenv("TMPDIR");
    std::error_code noShm;
    // An empty TMPDIR counts as unset.
    const char* base = tmp && *tmp ? tmp : fs::is_directory("/dev/shm", noShm) ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/veltrane-fuzz-XXXXXX";
    // mkdtemp writes the final name over the X's in pattern, so root can be built only after it.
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
        // The low four bits hold the button set; masking drops the icon and default-button flags.
        // MB_OKCANCEL falls to IDOK.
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
            // Counts repeated waits of the same dialog. One that refuses to close gets eight
            // EndDialog calls, tries 0 to 7; at the ninth wait the hook returns false.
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
    // Straight to the file: the folder is made only when it is missing (the first input, or a reader removed it),
    // and no stream buffer is made and dropped per input.
    const std::string path = Folder() + '/' + relative;
    // O_TRUNC matters when an input is shorter than the last one, whose tail would otherwise
    // remain.
    const auto open = [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); };
    int fd = open();
    if (fd < 0 && errno == ENOENT) {
        fs::create_directories(fs::path(path).parent_path());
        fd = open();
    }
    // A target that cannot write its input would only run the last one again.
    if (fd < 0)
        std::abort();
    // write may take only part of the bytes, so the loop goes on from where it stopped. An empty
    // input skips it and leaves an empty file.
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::abort();
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    return path;
}

void SettleFile(const std::string& hostPath)
{
    // Fixed at the first call, a year back; the first input gets that time plus 1 ms, the second
    // plus 2 ms, so no two share a stamp.
    static const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    static long long inputs = 0;
    fs::last_write_time(hostPath, past + std::chrono::milliseconds(++inputs));
}

std::string WindowsPath(const std::string& hostPath) { return win::hostfs::ToWindowsPath(hostPath); }

} // namespace fuzz
