// Loading a driver list through the document reader against parsing and walking it with the XML library alone.
#include "win/xmldoc.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// 16 drivers with 65 remote targets each, with the comments and indentation a written file has.
const std::string& DriverListPath()
{
    static const std::string path = [] {
        std::string xml = "<?xml version=\"1.0\"?>\n<!-- driver list -->\n<DriverInfo FileVer=\"1.2\">\n";
        for (int d = 0; d < 16; ++d) {
            xml += "  <!-- driver " + std::to_string(d) + " -->\n";
            xml += "  <Driver" + std::to_string(d) + " DriverID=\"" + std::to_string(d)
                + "\" DriverName=\"Driver " + std::to_string(d)
                + "\" CommInterface=\"2\" CommType=\"1\" DriverStatus=\"0\" TimeOutRetryTime=\"3\" "
                  "TimeOutInterval=\"500\">\n";
            xml += "    <ComInfo PortNumber=\"1\" PLCStationNum=\"0\" BaudRate=\"19200\" DataBits=\"8\" StopBit=\"1\" "
                   "ParityBit=\"0\" BroadcastMode=\"0\" BroadcastIntervalTime=\"0\"/>\n";
            xml += "    <NetInfo MACAddr=\"00:1a:2b:3c:4d:5e\" EthCardName=\"eth0\" LocalIPAddr=\"127.0.0.1\">\n";
            for (int r = 0; r < 65; ++r)
                xml += "      <Remote RemoteIPAddr=\"127.0.0." + std::to_string(r + 2) + "\" RemotePort=\""
                    + std::to_string(5000 + r) + "\"/>\n";
            xml += "    </NetInfo>\n    <ZRSimInfo ZRSimPortNumber=\"7\"/>\n  </Driver" + std::to_string(d) + ">\n";
        }
        xml += "</DriverInfo>\n";
        const std::string p = (std::filesystem::temp_directory_path() / ("bench-driverinfo-"
                                  + std::to_string(getpid()) + ".dri")).string();
        std::ofstream(p, std::ios::binary) << xml;
        return p;
    }();
    return path;
}

void BM_DriverListLoad(benchmark::State& state)
{
    const std::string& path = DriverListPath();
    for (auto _ : state) {
        win::XmlDocument doc;
        if (!doc.Load(path.c_str())) {
            state.SkipWithError("load failed");
            return;
        }
        // What the program reads: root attributes, each driver's attributes and children, every remote's two.
        size_t seen = 0;
        std::string value;
        const win::XmlNode root = doc.SelectSingleNode("/DriverInfo");
        seen += root.Attributes().size();
        for (const win::XmlNode& driver : root.ChildElements()) {
            seen += driver.Attributes().size();
            for (const win::XmlNode& part : driver.ChildElements()) {
                seen += part.Attributes().size();
                if (part.Name() != "NetInfo")
                    continue;
                for (const win::XmlNode& remote : part.ChildElements())
                    seen += remote.GetAttribute("RemoteIPAddr", value) + remote.GetAttribute("RemotePort", value);
            }
        }
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_DriverListLoad);

// The old baseline, printed beside the pair: the parse alone, which leaves out the walk every load needs.
void BM_PugixmlParse(benchmark::State& state)
{
    const std::string& path = DriverListPath();
    for (auto _ : state) {
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load_file(path.c_str());
        benchmark::DoNotOptimize(result.status);
    }
}
BENCHMARK(BM_PugixmlParse);

// The floor of the load: the XML library's parse (with the reader's options) and the same walk with the library's
// own calls, each name and value looked at where it lies in the parsed text.
void BM_PugixmlParseAndWalk(benchmark::State& state)
{
    const std::string& path = DriverListPath();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_doctype)) {
            state.SkipWithError("parse failed");
            return;
        }
        size_t seen = 0;
        const auto attributes = [&seen](const pugi::xml_node node) {
            for (const pugi::xml_attribute a : node.attributes())
                seen += std::strlen(a.name()) + std::strlen(a.value());
        };
        const pugi::xml_node root = doc.child("DriverInfo");
        attributes(root);
        for (const pugi::xml_node driver : root.children()) {
            if (driver.type() != pugi::node_element)
                continue;
            attributes(driver);
            for (const pugi::xml_node part : driver.children()) {
                if (part.type() != pugi::node_element)
                    continue;
                attributes(part);
                if (std::strcmp(part.name(), "NetInfo") != 0)
                    continue;
                for (const pugi::xml_node remote : part.children())
                    if (remote.type() == pugi::node_element)
                        seen += std::strlen(remote.attribute("RemoteIPAddr").value())
                            + std::strlen(remote.attribute("RemotePort").value());
            }
        }
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_PugixmlParseAndWalk);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(DriverListPath().c_str());
    return 0;
}
