// The program's form of a host path, written out here rather than asked of the layer, so the tests check the
// layer's own mapping: "/x/y" is "Z:\x\y".
#pragma once

#include <string>

namespace testsupport {

inline std::string WindowsPath(const std::string& host)
{
    std::string path = "Z:" + host;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace testsupport
