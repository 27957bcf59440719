// Lines from another process's pipe or socket: what came is kept until its newline arrives.
#pragma once

#include <string>

namespace testsupport {

class LineReader {
public:
    // The next line without its newline: a whole one kept from earlier reads, or read from fd waiting up to
    // timeoutMs of real time (negative: until the end of the stream). False at the time-out, at the end of the
    // stream, or without a stream (fd negative).
    bool ReadLine(int fd, std::string& line, int timeoutMs = -1);
    // Forgets what was kept (a new stream).
    void Clear() { pending_.clear(); }

private:
    std::string pending_;
};

// Everything fd gives until its end.
std::string ReadToEnd(int fd);

} // namespace testsupport
