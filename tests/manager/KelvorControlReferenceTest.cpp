// docs/manager.md against the control channel itself: every command kelvor answers has its section there (and the
// document names no other), and what the commands answer on the demo plant is named in the command's section.
#include "ManagerTestSupport.h"

#include "manager/DemoConfig.h"
#include "manager/Kelvor.h"
#include "support/Harness.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// The sections "### `name`" of the document's command reference, by name.
std::map<std::string, std::string> CommandSections()
{
    std::map<std::string, std::string> sections;
    std::istringstream doc(testsupport::ReadHostFile(testsupport::SourceFile("docs/manager.md")));
    std::string line;
    std::string* current = nullptr;
    while (std::getline(doc, line)) {
        if (line.rfind("#", 0) == 0)
            current = nullptr;
        if (line.size() > 7 && line.rfind("### `", 0) == 0 && line.back() == '`')
            current = &sections[line.substr(5, line.size() - 6)];
        else if (current)
            *current += line + "\n";
    }
    return sections;
}

TEST(KelvorControlReference, EveryCommandHasItsSection)
{
    std::set<std::string> accepted(kelvor::Kelvor::ControlCommands().begin(), kelvor::Kelvor::ControlCommands().end());
    accepted.insert(kelvor::Kelvor::kStartCommand);
    std::set<std::string> documented;
    for (const auto& [name, text] : CommandSections())
        documented.insert(name);
    EXPECT_EQ(documented, accepted);
}

TEST(KelvorControlReference, AnswersOnTheDemoPlantNameOnlyDocumentedFields)
{
    const std::map<std::string, std::string> sections = CommandSections();
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::parse(kelvor::DemoConfigText()), { "--udp-port", "0" }));
    // Calls that leave the plant as it is, on each kind of part the demo has.
    const std::vector<json> calls = {
        { { "cmd", "status" } },
        { { "cmd", "log" } },
        { { "cmd", "plc" }, { "driver", 1 }, { "station", 0 } },
        { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } },
        { { "cmd", "scanner" }, { "driver", 1 }, { "station", 0 }, { "slot", 1 } },
        { { "cmd", "scanner" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 } },
        { { "cmd", "node" }, { "driver", 1 }, { "station", 0 }, { "slot", 1 }, { "mac", 6 } },
        { { "cmd", "node" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 }, { "mac", 9 } },
        { { "cmd", "adapter" }, { "driver", 1 }, { "station", 0 }, { "slot", 1 }, { "mac", 5 } },
        { { "cmd", "dmem" }, { "driver", 1 }, { "station", 0 }, { "start", 1500 }, { "count", 2 } },
        { { "cmd", "driver" }, { "driver", 2 } },
        { { "cmd", "reply" } },
        { { "cmd", "fault" }, { "list", true } },
        { { "cmd", "release" } },
    };
    for (const json& call : calls) {
        const json answer = kelvor.Call(call);
        ASSERT_TRUE(answer.value("ok", false)) << call.dump() << " " << answer.dump();
        const auto section = sections.find(call["cmd"].get<std::string>());
        ASSERT_NE(section, sections.end()) << call.dump();
        // The answer's fields, and those of its objects and of its arrays' objects one level down.
        std::set<std::string> fields;
        for (const auto& [key, value] : answer.items()) {
            fields.insert(key);
            const json& first = value.is_array() && !value.empty() ? value.front() : value;
            if (first.is_object() && key != "attributes")
                for (const auto& [inner, unused] : first.items())
                    fields.insert(inner);
        }
        fields.erase("ok");
        for (const std::string& field : fields)
            EXPECT_NE(section->second.find("`" + field + "`"), std::string::npos)
                << call.dump() << ": the answer's " << field << " is not in its section";
    }
}

} // namespace
