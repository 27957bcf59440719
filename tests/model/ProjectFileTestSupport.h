// Helpers of the project-file tests: the independent layout writer (tests/fixtures/tools/tzd_writer.py) run at
// test time, documents saved to and loaded from files directly, and one walk over every stored member of the
// records. The walk serves two visitors: one puts a distinct value into every member, the other writes the same
// members as the JSON description the layout writer reads, so the program's file can be compared byte for byte
// with the one the layout writer makes, and a loaded project can be compared with the saved one member by member.
#pragma once

#include "afx/afx.h"
#include "model/ProjectFileLayout.h"
#include "model/TessarinDoc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace projectfiletest {

// ---- files ----

std::string TempPath(const std::string& name); // a host path in the test's temporary folder
std::string ReadBytes(const std::string& hostPath);
void WriteBytes(const std::string& hostPath, const std::string& bytes);

// Runs the layout writer on a JSON description; extra options as the writer takes them ("--truncate", "net0").
// Returns the file's bytes and leaves the file at TempPath(name).
std::string RunLayoutWriter(const std::string& json, const std::string& name,
    const std::vector<std::string>& options = {});
// The labelled offsets the layout writer records for a description (label -> offset), looked up one at a time.
class LayoutOffsets {
public:
    explicit LayoutOffsets(const std::string& json);
    long long At(const std::string& label) const;

private:
    std::string m_text;
};

// Saves a document with its Serialize (no framework round) and returns the bytes.
std::string SaveDocument(CTessarinDoc& doc, const std::string& name);
// Loads a file with the document's Serialize; returns "" or the cause of the archive exception ("user" for the
// silent refusal).
std::string LoadDocument(CTessarinDoc& doc, const std::string& hostPath);

// Loads a file into a document that holds a project of its own: LoadDocument's result, followed by " (project lost)"
// where a load that failed did not leave that project whole.
std::string LoadOverAProject(const std::string& hostPath);

std::unique_ptr<CNetworkConfig> DefaultNetwork();
// The document owns what it lists: hands a network over.
void AddNetwork(CTessarinDoc& doc, std::unique_ptr<CNetworkConfig> pNetwork);

// ---- records repeated from node to node ----

// A network whose nodes kRepeatCopies hold the same records of a kind kept as the file's bytes as its last node
// does, with the node other, which holds others of the kind, between them and it in the file.
inline constexpr int kRepeatCopies[] = { 30, 31 };
struct RepeatedRecords {
    std::function<std::unique_ptr<CNetworkConfig>()> made;
    std::function<const BYTE*(const CNodeConfig&)> keptBytes; // the node's bytes of the kind, or null
    std::function<std::string(const CNodeConfig&)> records;   // what the node's records of the kind read
    std::function<void(CNodeConfig&)> change;                 // a change to them
    int other;
};
// The file of that network as written, or changed.
struct RepeatedRecordsCase {
    const char* what;
    std::string bytes;
    const char* error; // what its load gives ("" for none)
    bool lastShares;   // the last node's records share the first copy's bytes
};
// Loads each case's file. One that fails must fail with the case's error; one that opens must have every copy and
// the last node read as made, the copies share their bytes (and the last node with them where the case says so, never
// the other node), and save as written; a change to the second copy, made to the records of a network as made too,
// must leave the first copy sharing and the last node reading as made, and save as that network does.
void ExpectRepeatedRecordsShared(const RepeatedRecords& records, const std::vector<RepeatedRecordsCase>& cases);

// ---- member walk ----

// Puts a distinct value into every stored member it visits. Rich modules (and only they) get entries in their
// lists and a serial configuration.
class SentinelFiller;
// Writes what the walk visits as the layout writer's JSON.
class JsonDump;

void FillSentinels(CNetworkConfig& network, int nSeed, const std::vector<std::pair<int, int>>& richModules);
void FillSentinels(CCommSettings& settings, int nSeed);
std::string NetworkJson(CNetworkConfig& network);
std::string SettingsJson(CCommSettings& settings);
// {"stamp": ..., "product": ..., "selected": ..., "networks": [...], "settings": {...}} of a document.
std::string ProjectJson(CTessarinDoc& doc, int nSelected);

// Where two long texts first differ, with some context, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b);

// Text that the JSON of the layout writer carries byte for byte.
std::string JsonText(const char* bytes, size_t length);

} // namespace projectfiletest
