// A generated EDS file of 2,000 parameters (600 of them enumerated, 8 options each, 20 groups of 100, about
// 600 KB) in the EDS folder of a program folder of the run's own, for the parameter benchmarks.
#pragma once

#include "devices/EdsReader.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace parambench {

constexpr int kParams = 2000;
constexpr int kEnums = 600;
constexpr int kOptions = 8;
inline const char* const kName = "0F0F000C7FFF00010001.eds";

inline std::string ParamEntry(int i)
{
    const std::string n = std::to_string(i);
    return "    Param" + n + " =\r\n"
        "        0, 6, \"20 0F 24 " + std::to_string(i % 256) + " 30 01\", " + (i <= kEnums ? "0x0032" : "0x0034")
        + ", 0xC7, 2,   $ path, type\r\n"
        "        \"Parameter " + n + "\", \"Hz\", \"Help text, with commas, of " + n + "\",\r\n"
        "        0, 4000, " + std::to_string(i % 1000) + ", 1, 10, 1, 0, 0, 0, 0, 0, 1;   $ range, scaling\r\n";
}

// The program folder of the run, with the file in its EDS folder, dated back as an installed file is.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("veltrane-bench-params-" + std::to_string(device()));
        std::filesystem::create_directories(folder_ / "EDS");
        setenv("VELTRANE_PROGRAM_DIR", folder_.c_str(), 1);
        std::string text = "$ Electronic data sheet written for the benchmark\r\n[File]\r\n"
                           "    DescText = \"Parameter benchmark\";\r\n\r\n[Device]\r\n    VendCode = 0x0F0F;\r\n"
                           "\r\n[Params]\r\n";
        for (int i = 1; i <= kParams; ++i)
            text += ParamEntry(i);
        text += "\r\n[EnumPar]\r\n";
        for (int i = 1; i <= kEnums; ++i) {
            text += "    Param" + std::to_string(i) + " =\r\n";
            for (int j = 0; j < kOptions; ++j)
                text += "        \"Option " + std::to_string(j) + "\"" + (j + 1 < kOptions ? "," : ";") + "   $ "
                    + std::to_string(j) + "\r\n";
        }
        text += "\r\n[Groups]\r\n";
        for (int g = 0; g < 20; ++g) {
            text += "    Group" + std::to_string(g + 1) + " = \"Group " + std::to_string(g + 1) + "\", 100,";
            for (int k = 1; k <= 100; ++k)
                text += " " + std::to_string(g * 100 + k) + (k < 100 ? "," : ";\r\n");
        }
        path_ = folder_ / "EDS" / kName;
        std::ofstream(path_, std::ios::binary) << text;
        std::filesystem::last_write_time(path_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    ~ProgramFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // The file's path on the host, for baselines that read it with plain calls.
    std::string HostPath() const { return path_.string(); }
    double SizeKiB() const { return static_cast<double>(std::filesystem::file_size(path_)) / 1024.0; }
    std::string WindowsPath() const { return std::string(CEdsReader().GetAppDir()) + "\\EDS\\" + kName; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

inline const ProgramFolder& Folder()
{
    static const ProgramFolder folder;
    return folder;
}

} // namespace parambench
