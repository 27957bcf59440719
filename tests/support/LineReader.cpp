/*
 * Cuts the byte stream of a pipe or socket into lines, and gathers a whole stream for ReadToEnd.
 * ReadLine looks in pending_ before it touches fd, so one read that brings three lines serves
 * three calls. ReadToEnd takes no account of text a LineReader already keeps.
 */
#include "support/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Appends what one read of fd gives (an interrupted read is tried again); false at the end of the stream or on
// an error.
bool ReadSome(int fd, std::string& text)
{
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (n <= 0)
        return false;
    text.append(buffer, static_cast<size_t>(n));
    return true;
}

} // namespace

bool LineReader::ReadLine(int fd, std::string& line, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Searched again after each read, since a line may come in pieces: "ab" then "c\nd" gives
        // "abc" and keeps "d".
        const size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return true;
        }
        if (fd < 0)
            return false;
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            // With a time-out of 0 only a line already kept can be returned.
            if (left <= 0)
                return false;
            wait = static_cast<int>(left);
        }
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, wait) > 0 && !ReadSome(fd, pending_))
            return false;
    }
}

std::string ReadToEnd(int fd)
{
    std::string text;
    while (ReadSome(fd, text)) {
    }
    return text;
}

} // namespace testsupport
