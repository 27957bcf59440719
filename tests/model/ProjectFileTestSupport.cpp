/*
 * Turns documents into file bytes and back for the tests, and gives them an independent opinion on
 * those bytes. SaveDocument and LoadDocument run the document's own Serialize over a real file,
 * while RunLayoutWriter makes a file from a JSON description with a Python script. One set of Walk
 * templates visits the stored members: SentinelFiller puts a value into each, and JsonDump writes
 * them out under the names that the script reads. A full comparison therefore fills, saves, dumps,
 * runs the writer on the dump and compares the bytes. The files go into one temporary folder by
 * name, and a name used twice is overwritten.
 */
#include "ProjectFileTestSupport.h"

#include "support/Harness.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

namespace projectfiletest {

// ---- files ----

std::string TempPath(const std::string& name)
{
    return testsupport::Folders().temp + "/" + name;
}

std::string ReadBytes(const std::string& hostPath)
{
    return testsupport::ReadHostFile(hostPath);
}

void WriteBytes(const std::string& hostPath, const std::string& bytes)
{
    // Binary mode keeps a byte 0a from being changed on platforms that translate line ends, which
    // would shift everything behind it.
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

std::string Quoted(const std::string& text)
{
    // Single quotes let spaces and double quotes reach the program unchanged through the shell.
    // The text must not contain a single quote itself, as that would end the quoting.
    return "'" + text + "'";
}

// The writer needs the standard library alone; -S skips the site packages' start-up, most of a run's time.
int RunWriter(const std::string& jsonPath, const std::string& outPath, const std::vector<std::string>& options)
{
    std::string command = "python3 -S " + Quoted(testsupport::FixturesDir() + "/tools/tzd_writer.py") + " "
        + Quoted(jsonPath) + " " + Quoted(outPath);
    for (const std::string& option : options)
        command += " " + Quoted(option);
    return std::system(command.c_str());
}

} // namespace

std::string RunLayoutWriter(const std::string& json, const std::string& name, const std::vector<std::string>& options)
{
    // The description gets a name of its own beside the output and is deleted after the run. The
    // output stays, so a test can load it afterwards through TempPath(name).
    const std::string jsonPath = TempPath(name + ".json");
    WriteBytes(jsonPath, json);
    const std::string outPath = TempPath(name);
    const int status = RunWriter(jsonPath, outPath, options);
    EXPECT_EQ(status, 0) << "the layout writer failed for " << name;
    std::remove(jsonPath.c_str());
    return ReadBytes(outPath);
}

// Runs the writer once for its offsets, keeps their text in m_text and deletes all three files, so
// At needs no file later on.
LayoutOffsets::LayoutOffsets(const std::string& json)
{
    const std::string jsonPath = TempPath("offsets-description.json");
    const std::string offsetsPath = TempPath("offsets.json");
    WriteBytes(jsonPath, json);
    // EXPECT and not ASSERT, because a constructor cannot use the return that ASSERT contains.
    EXPECT_EQ(RunWriter(jsonPath, TempPath("offsets.tzd"), { "--offsets", offsetsPath }), 0);
    m_text = ReadBytes(offsetsPath);
    for (const std::string& path : { jsonPath, offsetsPath, TempPath("offsets.tzd") })
        std::remove(path.c_str());
}

long long LayoutOffsets::At(const std::string& label) const
{
    // The quotes on both sides make the match exact, so a label is not found inside a longer one
    // such as "net0.node9.module5.serial" within a name that goes on. The single space after the
    // colon is how the offsets file is written.
    const std::string key = "\"" + label + "\": ";
    const size_t at = m_text.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no offset labelled " << label;
        return 0;
    }
    // stoll stops at the first character behind the digits. Cutting out 20 characters saves
    // copying the rest of a long text.
    return std::stoll(m_text.substr(at + key.size(), 20));
}

std::string SaveDocument(CTessarinDoc& doc, const std::string& name)
{
    const std::string path = TempPath(name);
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) {
        ADD_FAILURE() << "cannot create " << path;
        return {};
    }
    {
        // The archive has a buffer of its own, so it is closed and destroyed before the file.
        // Without that order the last bytes might be missing when the file is read back below.
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    file.Close();
    return ReadBytes(path);
}

// Returns an empty string when the document was read, or else a word for the kind of failure,
// which the tests compare: "cannot open", "user", "end of file", "format", or "archive" with the
// cause number. Other exceptions pass through to the caller.
std::string LoadDocument(CTessarinDoc& doc, const std::string& hostPath)
{
    CFile file;
    if (!file.Open(hostPath.c_str(), CFile::modeRead))
        return "cannot open";
    std::string result;
    try {
        // Declared inside the try block, so that when Serialize throws, the archive is gone before
        // a handler runs, while the file is still open.
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        ar.Close();
    } catch (CUserException* e) {
        result = "user";
        // MFC throws these exceptions as pointers, and the handler that ends their journey has to
        // release them with Delete.
        e->Delete();
    } catch (CArchiveException* e) {
        result = e->m_cause == CArchiveException::endOfFile ? "end of file"
            : e->m_cause == CArchiveException::genericException ? "format"
                                                                : "archive " + std::to_string(e->m_cause);
        e->Delete();
    }
    file.Close();
    return result;
}

std::string LoadOverAProject(const std::string& hostPath)
{
    CTessarinDoc doc;
    // The document already has a network named "kept" before the load. If the load fails, that
    // network must still be the only one and have its name, or the result gets a suffix that no
    // expected error text contains.
    AddNetwork(doc, DefaultNetwork());
    doc.m_networks[0]->m_strName = "kept";
    std::string result = LoadDocument(doc, hostPath);
    if (!result.empty() && (doc.m_networks.size() != 1 || doc.m_networks[0]->m_strName != "kept"))
        result += " (project lost)";
    return result;
}

void ExpectRepeatedRecordsShared(const RepeatedRecords& records, const std::vector<RepeatedRecordsCase>& cases)
{
    // The last node is one of the nodes with the repeated records, next to the two in
    // kRepeatCopies.
    constexpr int kLast = CNetworkConfig::kNodeCount - 1;
    CTessarinDoc made;
    // A network built in memory and saved gives the reference bytes, and its last node gives the
    // reference text of the records.
    AddNetwork(made, records.made());
    g_selectedNetwork = 0;
    const std::string written = SaveDocument(made, "repeated-made.tzd");
    const std::string expected = records.records(made.m_networks.at(0)->m_nodes[kLast]);
    for (const RepeatedRecordsCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(TempPath("repeated.tzd"), c.bytes);
        // A case with an error text is a file that must be refused with just that error and
        // without harm to the open project. It has nothing further to compare.
        if (*c.error != '\0') {
            EXPECT_EQ(LoadOverAProject(TempPath("repeated.tzd")), c.error);
            continue;
        }
        CTessarinDoc loaded;
        // ASSERT leaves the whole function, so a case that does not load also ends the cases
        // behind it.
        ASSERT_EQ(LoadDocument(loaded, TempPath("repeated.tzd")), "");
        CNetworkConfig& network = *loaded.m_networks.at(0);
        // Comparing addresses tells shared records from merely equal ones: nodes that share return
        // the same pointer. The last node shares only where the case says so, and the node
        // records.other must have bytes of its own.
        const BYTE* first = records.keptBytes(network.m_nodes[kRepeatCopies[0]]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(records.keptBytes(network.m_nodes[kRepeatCopies[1]]), first);
        EXPECT_EQ(records.keptBytes(network.m_nodes[kLast]) == first, c.lastShares);
        EXPECT_NE(records.keptBytes(network.m_nodes[records.other]), first);
        for (const int k : { kRepeatCopies[0], kRepeatCopies[1], kLast })
            EXPECT_EQ(records.records(network.m_nodes[k]), expected) << "node " << k;
        // However the case's file stored the records, saving must give the same bytes as the
        // network that was built in memory.
        std::string saved = SaveDocument(loaded, "repeated-saved.tzd");
        EXPECT_TRUE(saved == written) << FirstDifference(saved, written).substr(0, 60);

        CTessarinDoc changed;
        AddNetwork(changed, records.made());
        // The same change is made to one copy in a fresh network and in the loaded one. In the
        // loaded one it must separate that copy from the shared bytes, leaving the other nodes
        // with the old records and the first copy at its old address.
        for (CTessarinDoc* doc : { &changed, &loaded })
            records.change(doc->m_networks.at(0)->m_nodes[kRepeatCopies[1]]);
        EXPECT_EQ(records.keptBytes(network.m_nodes[kRepeatCopies[0]]), first);
        for (const int k : { kRepeatCopies[0], kLast })
            EXPECT_EQ(records.records(network.m_nodes[k]), expected) << "node " << k;
        EXPECT_NE(records.records(network.m_nodes[kRepeatCopies[1]]), expected);
        const std::string changedBytes = SaveDocument(changed, "repeated-changed-made.tzd");
        // The second save shows that the change reaches the file, and that the nodes still sharing
        // are written with the old records.
        saved = SaveDocument(loaded, "repeated-changed.tzd");
        EXPECT_TRUE(saved == changedBytes) << FirstDifference(saved, changedBytes).substr(0, 60);
    }
}

std::unique_ptr<CNetworkConfig> DefaultNetwork()
{
    auto pNetwork = std::make_unique<CNetworkConfig>();
    // The constructor alone is not enough: InitNetworkDefaults sets the values that a new network
    // starts with.
    CTessarinDoc::InitNetworkDefaults(pNetwork.get());
    return pNetwork;
}

void AddNetwork(CTessarinDoc& doc, std::unique_ptr<CNetworkConfig> pNetwork)
{
    // The document's list holds plain pointers, so the unique_ptr gives up the network here and
    // the caller's pointer is empty afterwards.
    doc.m_networks.push_back(pNetwork.release());
}

namespace {

// Appends the bytes as a JSON string, quoted and escaped.
void AppendJsonText(std::string& out, const char* bytes, size_t length)
{
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that bytes from 0x80 up compare as large numbers and take the escape branch
        // with a value of two hex digits.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

} // namespace

std::string JsonText(const char* bytes, size_t length)
{
    std::string out;
    AppendJsonText(out, bytes, length);
    return out;
}

std::string FirstDifference(const std::string& a, const std::string& b)
{
    // Looks through the common length only. If one text is the start of the other, the difference
    // is reported at the end of the shorter one.
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n && a.size() == b.size())
        return "equal";
    // Starts the excerpt up to 120 bytes before the difference, so that the last member name in a
    // dump can be seen. A difference at 500 shows bytes 380 to 539 of each text. from is at most
    // the shorter size, so substr cannot throw.
    const size_t from = i > 120 ? i - 120 : 0;
    std::ostringstream s;
    s << "first difference at " << i << " (sizes " << a.size() << ", " << b.size() << ")\n  "
      << a.substr(from, 160) << "\n  " << b.substr(from, 160);
    return s.str();
}

// ---- the visitors ----

class SentinelFiller {
public:
    // Read by the walk with if constexpr: true compiles in the steps that add list entries and
    // create a serial configuration, which a dump must not do.
    static constexpr bool kFills = true;

    SentinelFiller(int nSeed, std::vector<std::pair<int, int>> richModules)
        : m_counter(nSeed)
        , m_richModules(std::move(richModules))
    {
    }

    void Int(const std::string&, int& value)
    {
        // The size is always above 0x10000, so a value cut to 16 bits does not come back, and odd
        // numbers turn negative to test the sign. With seed 1 the first two values are 65538 and
        // -65539.
        const int n = Next();
        value = (n % 2 ? -1 : 1) * (0x10000 + n);
    }
    // Bytes keep only the low 8 bits of the running number, so they repeat after 256 steps.
    // Neighbouring members still differ, which is enough to reveal a swap.
    void Byte(const std::string&, BYTE& value) { value = static_cast<BYTE>(Next()); }
    void Word(const std::string&, WORD& value) { value = static_cast<WORD>(Next() * 7); }
    void Text(const std::string&, CString& value) { value.Format("t%d", Next()); }
    // Two characters, the terminator and junk: every byte of the field must come back.
    void Raw(const std::string&, char* bytes, size_t length)
    {
        // The field must have at least 3 bytes for the two letters and the terminator set at the
        // end.
        const int n = Next();
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>(n + static_cast<int>(i) * 13);
        bytes[0] = 'A';
        bytes[1] = 'B';
        bytes[2] = 0;
    }
    void Bytes(const std::string&, std::vector<BYTE>& data)
    {
        // Gives 3 to 6 bytes, so neighbouring blocks often differ in length and a wrong length
        // shifts what follows.
        data.resize(static_cast<size_t>(3 + Next() % 4));
        for (BYTE& b : data)
            b = static_cast<BYTE>(Next());
    }
    // A running number would not survive a flag's way through the file, since a stored 7 for
    // bAbsoluteAddressing is read back as 1.
    void Flag(const std::string&, BYTE& value) { value = 1; }
    // For members where the file keeps a few known values only, such as the port modes. The walk
    // names the value to use.
    void Fixed(const std::string&, int& value, int fixed) { value = fixed; }
    // A count must agree with the number of entries walked after it, so it comes from the same
    // table as the list lengths.
    void Count(const std::string&, int& value, const char* kind) { value = Length(kind, 0); }
    template <class F>
    void Object(const std::string& name, F body)
    {
        // The path holds the names of the objects and arrays around the current member, with ""
        // for unnamed entries. Length uses it to find out which module it is in.
        m_path.push_back(name);
        body();
        m_path.pop_back();
    }
    template <class F>
    void Array(const std::string& name, F body)
    {
        Object(name, body);
    }
    // How many entries the walk should make of a list; only rich modules get any.
    int Length(const char* kind, size_t) const
    {
        if (!InRichModule())
            return 0;
        // The keys are the kind names passed by the walk, and a kind not listed here gets no
        // entries. Inputs have 3 and outputs 4, so two swapped counts are noticed.
        static const std::vector<std::pair<std::string, int>> lengths = {
            { "inputList", 2 }, { "outputList", 3 }, { "params", 2 }, { "ioDescriptions", 2 }, { "inputs", 3 },
            { "outputs", 4 }, { "serial", 1 }, { "items", 2 }, { "entries", 2 }, { "groups", 2 },
            { "commands", 2 }, { "txPackets", 2 }, { "rxPackets", 1 }, { "segments", 2 },
        };
        for (const auto& [name, length] : lengths)
            if (name == kind)
                return length;
        return 0;
    }

private:
    // Counts up before it returns, so the seed itself is not used and the first value comes from
    // seed + 1.
    int Next() { return ++m_counter; }
    bool InRichModule() const
    {
        int node = -1;
        // The number of a node or module is the name right after "nodes" or "modules". The path
        // nodes, 63, modules, 67, inputList gives the pair (63, 67). The loop stops one short of
        // the end, so that there is a next name to read.
        for (size_t i = 0; i + 1 < m_path.size(); ++i) {
            if (m_path[i] == "nodes")
                node = std::stoi(m_path[i + 1]);
            if (m_path[i] == "modules") {
                const int module = std::stoi(m_path[i + 1]);
                return std::find(m_richModules.begin(), m_richModules.end(), std::make_pair(node, module))
                    != m_richModules.end();
            }
        }
        return false;
    }

    int m_counter;
    std::vector<std::pair<int, int>> m_richModules; // (MAC ID, module index)
    std::vector<std::string> m_path;
};

class JsonDump {
public:
    static constexpr bool kFills = false;

    // A whole project's dump has hundreds of thousands of values: each goes straight onto the text.
    void Int(std::string_view name, int value) { Number(name, value); }
    void Byte(std::string_view name, BYTE value) { Number(name, value); }
    void Word(std::string_view name, WORD value) { Number(name, value); }
    void Text(std::string_view name, const CString& value)
    {
        // The separator must come before the value, as it writes both the comma and the member's
        // name.
        Separator(name);
        AppendJsonText(m_out, value.GetString(), static_cast<size_t>(value.GetLength()));
    }
    void Raw(std::string_view name, const char* bytes, size_t length)
    {
        // The whole field is dumped, including the bytes behind the terminator, because the file
        // stores those too.
        Separator(name);
        AppendJsonText(m_out, bytes, length);
    }
    void Bytes(std::string_view name, const std::vector<BYTE>& data)
    {
        Separator(name);
        m_out += '"';
        char two[3];
        for (BYTE b : data) {
            std::snprintf(two, sizeof two, "%02x", b);
            m_out += two;
        }
        m_out += '"';
    }
    // A flag, a fixed value and a count differ from plain numbers for the filler only. Here each
    // is written as it is found in memory.
    void Flag(std::string_view name, BYTE value) { Byte(name, value); }
    void Fixed(std::string_view name, int value, int) { Int(name, value); }
    void Count(std::string_view name, int value, const char*) { Int(name, value); }
    template <class F>
    void Object(std::string_view name, F body)
    {
        Open(name, '{');
        body();
        Close('}');
    }
    template <class F>
    void Array(std::string_view name, F body)
    {
        Open(name, '[');
        body();
        Close(']');
    }
    // Answers with the present length, so a dump sees the lists as they are.
    int Length(const char*, size_t current) const { return static_cast<int>(current); }

    std::string m_out;

private:
    void Separator(std::string_view name)
    {
        // m_first has one entry for each open bracket, true until something is written inside it.
        // Two members a and b in one object therefore get a single comma between them. Outside all
        // brackets the stack is empty and no comma is written, so ProjectJson puts in its own.
        if (!m_first.empty()) {
            if (!m_first.back())
                m_out += ',';
            m_first.back() = false;
        }
        // Array entries come with an empty name and get no key. Names are written without
        // escaping, so they have to be plain text.
        if (!name.empty()) {
            m_out += '"';
            m_out += name;
            m_out += "\":";
        }
    }
    void Number(std::string_view name, int value)
    {
        Separator(name);
        // The longest int, -2147483648, has 11 characters, so to_chars has room and its result
        // needs no check.
        char digits[16];
        m_out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    void Open(std::string_view name, char bracket)
    {
        // The comma and the name belong to the surrounding bracket, so they are written before the
        // new level is pushed.
        Separator(name);
        m_out += bracket;
        m_first.push_back(true);
    }
    void Close(char bracket)
    {
        m_out += bracket;
        m_first.pop_back();
    }

    std::vector<bool> m_first;
};

// ---- the walk ----

namespace {

template <class V, class List>
void WalkListEntries(V& v, const char* name, List& list)
{
    v.Array(name, [&] {
        // The filler first adds default entries at the end of the list, and the loop below then
        // visits them like any others. A list in a module that is not rich gets none and is dumped
        // as [].
        if constexpr (V::kFills)
            for (int i = v.Length(name, 0); i > 0; --i)
                list.AddTail(CModuleListEntry());
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            // GetNext returns a reference to the entry and moves pos on, so the filler's values go
            // into the list itself.
            CModuleListEntry& entry = list.GetNext(pos);
            v.Object("", [&] {
                v.Array("ints", [&] {
                    // The four numbers have no names, so the writer tells them apart by position.
                    // Their order here is part of the description's format.
                    for (int* value : { &entry.nKind, &entry.nWordOffset, &entry.nBitNumber, &entry.nSize })
                        v.Int("", *value);
                });
                v.Text("text", entry.strText);
            });
        }
    });
}

template <class V>
void WalkEntry(V& v, CModuleListEntry& entry)
{
    v.Object("", [&] {
        // Gives the same shape as an entry of the module lists, here for the fixed arrays of an
        // I/O description.
        v.Array("ints", [&] {
            for (int* value : { &entry.nKind, &entry.nWordOffset, &entry.nBitNumber, &entry.nSize })
                v.Int("", *value);
        });
        v.Text("text", entry.strText);
    });
}

// Resizes a vector to what the filler asks for; a dump leaves it.
template <class V, class Vector>
void Size(V& v, const char* kind, Vector& vector)
{
    // Must run before the loop over the vector, as a resize in the middle of it would invalidate
    // the references.
    if constexpr (V::kFills)
        vector.resize(static_cast<size_t>(v.Length(kind, vector.size())));
}

template <class V>
void WalkPacket(V& v, CProtocolPacket& packet)
{
    v.Object("", [&] {
        v.Text("strName", packet.strName);
        v.Array("segments", [&] {
            // The segments exist before they are visited. In a rich module the filler makes 2
            // here, each with a data block of 3 to 6 bytes.
            Size(v, "segments", packet.segments);
            for (CPacketSegment& segment : packet.segments)
                v.Object("", [&] {
                    v.Byte("nClass", segment.nClass);
                    v.Byte("nFormat", segment.nFormat);
                    v.Bytes("data", segment.data);
                });
        });
    });
}

template <class V>
void WalkPort(V& v, const char* com, int& nMode, int modeValue, CModbusPortConfig& modbus,
    CProtocolSequence& sequence)
{
    const std::string prefix = com;
    // com is "com1" or "com2", and com[3] is its digit, so the key becomes "nCom1Mode" or
    // "nCom2Mode". The other two keys start with the whole prefix, as in "com1Modbus".
    v.Fixed(std::string("nCom") + com[3] + "Mode", nMode, modeValue);
    v.Array(prefix + "Modbus", [&] {
        for (CModbusItemList& list : modbus.lists)
            v.Object("", [&] {
                v.Word("wValue", list.wValue);
                v.Word("wStatusAddress", list.wStatusAddress);
                v.Array("items", [&] {
                    Size(v, "items", list.items);
                    for (CModbusItem& item : list.items)
                        v.Array("", [&] {
                            // Thirteen values without names, so their order is what the writer
                            // goes by. A new or moved value has to be changed in the script as
                            // well.
                            v.Byte("", item.nDeviceType);
                            v.Word("", item.wMasterOffset);
                            v.Byte("", item.nMasterBit);
                            v.Byte("", item.nSlaveId);
                            v.Byte("", item.nSlaveDevice);
                            v.Byte("", item.nSlaveDeviceNo);
                            v.Word("", item.wSlaveAddress);
                            v.Byte("", item.nLength);
                            v.Word("", item.wStatusRegister);
                            v.Byte("", item.nStatusBit);
                            v.Byte("", item.nFormat);
                            v.Text("", item.strDescription);
                            v.Byte("", item.nSpare);
                        });
                });
            });
    });
    v.Object(prefix + "Sequence", [&] {
        v.Text("strName", sequence.strName);
        v.Array("entries", [&] {
            Size(v, "entries", sequence.entries);
            for (CSequenceEntry& entry : sequence.entries)
                v.Array("", [&] {
                    v.Word("", entry.wGroupId);
                    v.Word("", entry.wErrorGroupId);
                });
        });
    });
}

template <class V>
void WalkSerial(V& v, CSerialModuleConfig& serial)
{
    v.Flag("bAbsoluteAddressing", serial.bAbsoluteAddressing);
    v.Array("nDRange", [&] {
        for (int& value : serial.nDRange)
            v.Int("", value);
    });
    v.Text("strModuleName", serial.strModuleName);
    v.Byte("nRack", serial.nRack);
    v.Byte("nSlot", serial.nSlot);
    v.Array("areas", [&] {
        for (CSerialRegisterArea& area : serial.areas)
            v.Array("", [&] {
                v.Int("", area.nOffset);
                v.Byte("", area.nWords);
            });
    });
    // The two ports get different modes, so that a swap of the mode bytes shows. The Modbus lists
    // and the sequence of each port are walked whatever its mode.
    WalkPort(v, "com1", serial.nCom1Mode, CSerialModuleConfig::ModeModbus, serial.com1Modbus, serial.com1Sequence);
    WalkPort(v, "com2", serial.nCom2Mode, CSerialModuleConfig::ModeProtocol, serial.com2Modbus,
        serial.com2Sequence);
    v.Object("groups", [&] {
        v.Text("strName", serial.groups.strName);
        v.Word("wValue", serial.groups.wValue);
        v.Array("groups", [&] {
            Size(v, "groups", serial.groups.groups);
            for (CProtocolGroup& group : serial.groups.groups)
                v.Object("", [&] {
                    v.Text("strName", group.strName);
                    v.Word("wId", group.wId);
                    v.Word("wValue", group.wValue);
                    v.Array("commands", [&] {
                        Size(v, "commands", group.commands);
                        for (CProtocolCommand& c : group.commands)
                            v.Array("", [&] {
                                for (BYTE* b : { &c.nType, &c.nRetry, &c.nRepeat, &c.nSpare })
                                    v.Byte("", *b);
                                v.Word("", c.wSendPacket);
                                v.Word("", c.wReceivePacket);
                                v.Byte("", c.nSuccessAction);
                                v.Word("", c.wSuccessGoto);
                                v.Byte("", c.nFailAction);
                                v.Word("", c.wFailGoto);
                                v.Word("", c.wSendWait);
                                v.Word("", c.wTimeout);
                            });
                    });
                    // Copied into the lambda: clang 14 cannot capture a structured binding.
                    for (auto [name, packets] : { std::make_pair("txPackets", &group.txPackets),
                             std::make_pair("rxPackets", &group.rxPackets) })
                        v.Array(name, [&, name = name, packets = packets] {
                            Size(v, name, *packets);
                            for (CProtocolPacket& packet : *packets)
                                WalkPacket(v, packet);
                        });
                });
        });
    });
}

template <class V>
void WalkModule(V& v, CIoModuleRecord& m)
{
    v.Byte("nErrorProcess", m.nErrorProcess);
    // sizeof takes the full array, not the text up to its terminator.
    v.Raw("szName", m.szName, sizeof m.szName);
    // These members are found by name in the description, so the order of the table is free. It
    // decides only which running number the filler gives to which member. The first pair spells
    // out its type, from which the compiler derives the type of the list.
    for (auto [name, value] : { std::pair<const char*, int*> { "nModuleG", &m.nModuleG }, { "nModuleH", &m.nModuleH },
             { "nInputDOffset", &m.nInputDOffset }, { "nOutputDOffset", &m.nOutputDOffset },
             { "nConfigInputLength", &m.nConfigInputLength }, { "nConfigOutputLength", &m.nConfigOutputLength },
             { "nModuleA", &m.nModuleA }, { "nModuleB", &m.nModuleB }, { "nInputDescCount", &m.nInputDescCount },
             { "nOutputDescCount", &m.nOutputDescCount }, { "nModuleI", &m.nModuleI },
             { "nDownFirmware", &m.nDownFirmware }, { "nVersion", &m.nVersion },
             { "nConfigModuleId", &m.nConfigModuleId }, { "nModuleC", &m.nModuleC }, { "nModuleId", &m.nModuleId },
             { "bIdKindOne", &m.bIdKindOne }, { "nModuleError", &m.nModuleError }, { "nModuleE", &m.nModuleE } })
        v.Int(name, *value);
    WalkListEntries(v, "inputList", m.inputList);
    WalkListEntries(v, "outputList", m.outputList);
    v.Array("params", [&] {
        if constexpr (V::kFills)
            for (int i = v.Length("params", 0); i > 0; --i)
                m.params.AddTail(CModuleParamRecord());
        for (POSITION pos = m.params.GetHeadPosition(); pos;) {
            CModuleParamRecord& p = m.params.GetNext(pos);
            v.Object("", [&] {
                v.Flag("bMapping", p.bMapping);
                v.Int("nParameterType", p.nParameterType);
                v.Int("nParamWordC", p.nParamWordC);
                v.Text("strParamText", p.strParamText);
                v.Text("strInitial", p.strInitial);
                v.Array("pairs", [&] {
                    for (CParamUnionPair& pair : p.unionPairs)
                        v.Array("", [&] {
                            v.Text("", pair.strValue);
                            v.Text("", pair.strComment);
                        });
                });
                v.Int("nParamWordB", p.nParamWordB);
                v.Int("nFieldType", p.nFieldType);
            });
        }
    });
    // The configuration has to exist before the test below. A module without one gets no "serial"
    // key at all.
    if constexpr (V::kFills)
        if (v.Length("serial", 0) > 0)
            m.pSerial = std::make_unique<CSerialModuleConfig>();
    if (m.pSerial)
        v.Object("serial", [&] { WalkSerial(v, *m.pSerial); });
    v.Array("ioDescriptions", [&] {
        Size(v, "ioDescriptions", m.ioDescriptions);
        for (CModuleIoDescription& d : m.ioDescriptions)
            v.Object("", [&] {
                v.Array("fields", [&] {
                    for (int i = 0; i < CModuleIoDescription::kFieldCount; ++i) {
                        // The two counts go through Count, which gives the filler 3 and 4. An
                        // ordinary running number would claim thousands of entries for arrays that
                        // have kEntries.
                        if (i == CModuleIoDescription::kInputCountField)
                            v.Count("", d.nFields[i], "inputs");
                        else if (i == CModuleIoDescription::kOutputCountField)
                            v.Count("", d.nFields[i], "outputs");
                        else
                            v.Int("", d.nFields[i]);
                    }
                });
                // A document can hold a count outside the arrays, so the loops stay within them:
                // 70 is treated as 64 and -3 as 0. The fields must be walked before this, because
                // the filler sets the counts there.
                const auto bounded = [](int n) { return std::clamp(n, 0, CModuleIoDescription::kEntries); };
                v.Array("inputs", [&] {
                    for (int i = 0; i < bounded(d.nFields[CModuleIoDescription::kInputCountField]); ++i)
                        WalkEntry(v, d.inputs[i]);
                });
                v.Array("outputs", [&] {
                    for (int i = 0; i < bounded(d.nFields[CModuleIoDescription::kOutputCountField]); ++i)
                        WalkEntry(v, d.outputs[i]);
                });
            });
    });
    v.Text("strText", m.strText);
    v.Byte("nModuleState", m.nModuleState);
}

template <class V>
void WalkStation(V& v, CRemoteIoStation& s)
{
    for (auto [name, value] : { std::pair<const char*, int*> { "nInputBase", &s.nInputBase },
             { "nOutputBase", &s.nOutputBase }, { "bOffsetMapping", &s.bOffsetMapping },
             { "nInputBytes", &s.nInputBytes }, { "nOutputBytes", &s.nOutputBytes }, { "nAdapterD", &s.nAdapterD },
             { "nAdapterE", &s.nAdapterE }, { "nFirmwareVersion", &s.nFirmwareVersion },
             { "nRunCommand", &s.nRunCommand } })
        v.Int(name, *value);
    for (auto [name, value] : { std::pair<const char*, BYTE*> { "nAdapterH", &s.nAdapterH },
             { "bSoftwareBaudEnable", &s.bSoftwareBaudEnable }, { "nModuleErrorAction", &s.nModuleErrorAction },
             { "nMacId", &s.nMacId }, { "nRackCount", &s.nRackCount }, { "nAdapterI", &s.nAdapterI },
             { "nAdapterJ", &s.nAdapterJ }, { "nSoftwareBaud", &s.nSoftwareBaud },
             { "nOfflineAction", &s.nOfflineAction }, { "nAdapterStatus", &s.nAdapterStatus } })
        v.Byte(name, *value);
    // An object with the index as its key and not an array, so a hand-written description can name
    // module 2 alone. InRichModule also depends on the name "modules" with the number right after
    // it.
    v.Object("modules", [&] {
        for (int i = 0; i < CRemoteIoStation::kModuleCount; ++i)
            v.Object(std::to_string(i), [&] { WalkModule(v, s.modules[i]); });
    });
    v.Object("racks", [&] {
        // Racks are keyed by index as well, so a description can set rack 0 and leave the others
        // at their defaults.
        for (int i = 0; i < CRemoteIoStation::kRackCount; ++i)
            v.Object(std::to_string(i), [&] {
                v.Int("nRackId", s.racks[i].nRackId);
                v.Raw("szRackText", s.racks[i].szRackText, sizeof s.racks[i].szRackText);
                v.Int("nPowerId", s.racks[i].nPowerId);
            });
    });
    // The attributes have no names and are told apart by position.
    v.Array("attributes", [&] {
        for (int& value : s.attributes)
            v.Int("", value);
    });
}

template <class V>
void WalkRtu(V& v, CRtuConfig& r)
{
    for (auto [name, value] : { std::pair<const char*, BYTE*> { "nSpecialModules", &r.nSpecialModules },
             { "nInputLength", &r.nInputLength }, { "nOutputLength", &r.nOutputLength },
             { "nDiagInterval", &r.nDiagInterval }, { "nErrorTreatment", &r.nErrorTreatment },
             { "nOfflineTreatment", &r.nOfflineTreatment }, { "nDiPoints", &r.nDiPoints },
             { "nDoPoints", &r.nDoPoints }, { "bControlStatusWords", &r.bControlStatusWords } })
        v.Byte(name, *value);
    v.Int("nAdapterValue1", r.nAdapterValue1);
    v.Int("nAdapterValue2", r.nAdapterValue2);
    v.Object("specialModules", [&] {
        for (int i = 0; i < CRtuConfig::kSpecialModules; ++i) {
            RtuModuleEntry& m = r.specialModules[i];
            v.Object(std::to_string(i), [&] {
                for (auto [name, value] : { std::pair<const char*, int*> { "nCode", &m.nCode },
                         { "nInputLength", &m.nInputLength }, { "nOutputLength", &m.nOutputLength },
                         { "nStatus", &m.nStatus }, { "nInputLinks", &m.nInputLinks },
                         { "nOutputLinks", &m.nOutputLinks } })
                    v.Int(name, *value);
                v.Byte("nWorkMode", m.nWorkMode);
                v.Array("links", [&] {
                    for (auto& link : m.links)
                        v.Array("", [&] {
                            for (int* value : { &link.nInputCr, &link.nInputLength, &link.nOutputCr,
                                     &link.nOutputLength })
                                v.Int("", *value);
                        });
                });
            });
        }
    });
    CModbusGatewayConfig& g = r.gateway;
    v.Object("gateway", [&] {
        for (auto [name, value] : { std::pair<const char*, int*> { "nBaudIndex", &g.nBaudIndex },
                 { "nDataBitsIndex", &g.nDataBitsIndex }, { "nModeIndex", &g.nModeIndex },
                 { "nParityIndex", &g.nParityIndex }, { "nStopBitsIndex", &g.nStopBitsIndex },
                 { "nSpare", &g.nSpare } })
            v.Int(name, *value);
        v.Object("stations", [&] {
            for (int i = 0; i < CModbusGatewayConfig::kStations; ++i) {
                CModbusGatewayStation& s = g.stations[i];
                v.Object(std::to_string(i), [&] {
                    v.Byte("bEnable", s.bEnable);
                    v.Text("strName", s.strName);
                    v.Int("nStationId", s.nStationId);
                    v.Int("nReadLinks", s.nReadLinks);
                    v.Int("nWriteLinks", s.nWriteLinks);
                    // Copied into the lambda: clang 14 cannot capture a structured binding.
                    for (auto [name, links] : { std::make_pair("readLinks", s.readLinks),
                             std::make_pair("writeLinks", s.writeLinks) })
                        v.Array(name, [&, links = links] {
                            for (int j = 0; j < CModbusGatewayStation::kLinks; ++j)
                                v.Array("", [&] {
                                    v.Int("", links[j].nAddress);
                                    v.Byte("", links[j].nLength);
                                });
                        });
                });
            }
        });
    });
}

template <class V>
void WalkNode(V& v, CNodeConfig& n)
{
    for (auto [name, value] : { std::pair<const char*, BYTE*> { "m_bInScanList", &n.m_bInScanList },
             { "m_nMajorRev", &n.m_nMajorRev }, { "m_nMinorRev", &n.m_nMinorRev },
             { "m_bIsScanner", &n.m_bIsScanner }, { "m_bStrobed", &n.m_bStrobed }, { "m_bPolled", &n.m_bPolled },
             { "m_bCosCyclic", &n.m_bCosCyclic }, { "m_bCyclic", &n.m_bCyclic }, { "m_nKeyMask", &n.m_nKeyMask },
             { "m_nStatus", &n.m_nStatus }, { "m_nOwnerScanner", &n.m_nOwnerScanner },
             { "m_nNodeFlag", &n.m_nNodeFlag } })
        v.Byte(name, *value);
    for (auto [name, value] : { std::pair<const char*, int*> { "m_nPollInStart", &n.m_nPollInStart },
             { "m_nPollInSize", &n.m_nPollInSize }, { "m_nPollOutStart", &n.m_nPollOutStart },
             { "m_nPollOutSize", &n.m_nPollOutSize }, { "m_nStrobeInStart", &n.m_nStrobeInStart },
             { "m_nStrobeInSize", &n.m_nStrobeInSize }, { "m_nCosInStart", &n.m_nCosInStart },
             { "m_nCosInSize", &n.m_nCosInSize }, { "m_nCosOutStart", &n.m_nCosOutStart },
             { "m_nCosOutSize", &n.m_nCosOutSize }, { "m_nHeartbeat", &n.m_nHeartbeat },
             { "m_nAckTimeout", &n.m_nAckTimeout }, { "m_nInhibitTime", &n.m_nInhibitTime },
             { "m_nDeviceType", &n.m_nDeviceType }, { "m_nProductCode", &n.m_nProductCode },
             { "m_nVendorId", &n.m_nVendorId } })
        v.Int(name, *value);
    v.Text("m_strName", n.m_strName);
    v.Text("m_strIcon", n.m_strIcon);
    v.Object("m_rtu", [&] { WalkRtu(v, n.m_rtu); });
    v.Object("m_station", [&] { WalkStation(v, n.m_station); });
    // Stops at the stored values. Those with higher indexes are not in the file, so a sentinel
    // there would be lost on reading and make the restored dump differ.
    v.Object("m_params", [&] {
        for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i)
            v.Array(std::to_string(i), [&] {
                v.Int("", n.m_params[i].m_nValue);
                v.Text("", n.m_params[i].m_strText);
            });
    });
}

template <class V>
void WalkNetwork(V& v, CNetworkConfig& n)
{
    v.Text("m_strName", n.m_strName);
    v.Text("m_strScannerName", n.m_strScannerName);
    for (auto [name, value] : { std::pair<const char*, int*> { "m_nModel", &n.m_nModel },
             { "m_nScannerAddress", &n.m_nScannerAddress }, { "m_nRemoteIoId", &n.m_nRemoteIoId },
             { "m_nBlockCrc", &n.m_nBlockCrc }, { "m_nPolledOutputSize", &n.m_nPolledOutputSize },
             { "m_nPolledInputSize", &n.m_nPolledInputSize }, { "m_nExpectedPacketRate", &n.m_nExpectedPacketRate },
             { "m_nScanInterval", &n.m_nScanInterval }, { "m_nReserved", &n.m_nReserved },
             { "m_bExtBaudEnable", &n.m_bExtBaudEnable }, { "m_nExtBaudIndex", &n.m_nExtBaudIndex },
             { "m_nSlaveOutStart", &n.m_nSlaveOutStart }, { "m_nSlaveInStart", &n.m_nSlaveInStart } })
        v.Int(name, *value);
    for (auto [name, value] : { std::pair<const char*, BYTE*> { "m_nRack", &n.m_nRack }, { "m_nSlot", &n.m_nSlot },
             { "m_nScannerMode", &n.m_nScannerMode }, { "m_nSlaveOutDevice", &n.m_nSlaveOutDevice },
             { "m_nSlaveInDevice", &n.m_nSlaveInDevice } })
        v.Byte(name, *value);
    // One unnamed byte for each place on the canvas, in order. In the file these entries stand
    // with the nodes, but the description keeps them together.
    v.Array("m_canvasOrder", [&] {
        for (BYTE& entry : n.m_canvasOrder)
            v.Byte("", entry);
    });
    // The filler finds its rich modules through this name and the number after it. With another
    // name here, InRichModule would find no node and all the lists would stay empty.
    v.Object("nodes", [&] {
        for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
            v.Object(std::to_string(k), [&] { WalkNode(v, n.m_nodes[k]); });
    });
}

template <class V>
void WalkSettings(V& v, CCommSettings& s)
{
    // m_nUnitMacId is left out because it is not in the file, and a load keeps the value that the
    // document had.
    for (auto [name, value] : { std::pair<const char*, BYTE*> { "m_nComPort", &s.m_nComPort },
             { "m_nStation", &s.m_nStation }, { "m_nDataBits", &s.m_nDataBits }, { "m_nParity", &s.m_nParity },
             { "m_nStopBits", &s.m_nStopBits }, { "m_nMode", &s.m_nMode }, { "m_nLegacySlot", &s.m_nLegacySlot },
             { "m_nModuleAddress", &s.m_nModuleAddress }, { "m_bHasPath", &s.m_bHasPath } })
        v.Byte(name, *value);
    v.Int("m_nBaudRate", s.m_nBaudRate);
    v.Int("m_nCode", s.m_nCode);
    v.Text("m_strDeviceName", s.m_strDeviceName);
    v.Text("m_strIpAddress", s.m_strIpAddress);
}

} // namespace

void FillSentinels(CNetworkConfig& network, int nSeed, const std::vector<std::pair<int, int>>& richModules)
{
    // A new filler for each call starts counting at the seed, so the same seed and rich modules
    // give the same values again. The existing lists should be empty, as entries are added to
    // them.
    SentinelFiller filler(nSeed, richModules);
    WalkNetwork(filler, network);
}

void FillSentinels(CCommSettings& settings, int nSeed)
{
    // The settings have no lists, so no rich modules are needed.
    SentinelFiller filler(nSeed, {});
    WalkSettings(filler, settings);
}

std::string NetworkJson(CNetworkConfig& network)
{
    JsonDump dump;
    // The walk writes members without a bracket around them, so the object is opened here. network
    // is not const because the same walk also serves the filler, which writes.
    dump.Object("", [&] { WalkNetwork(dump, network); });
    // A member of a local object is not moved by return on its own, and the move saves copying
    // megabytes of text.
    return std::move(dump.m_out);
}

std::string SettingsJson(CCommSettings& settings)
{
    JsonDump dump;
    dump.Object("", [&] { WalkSettings(dump, settings); });
    return std::move(dump.m_out);
}

// One text for the whole project, each network's dump written onto it (a network's runs to megabytes).
std::string ProjectJson(CTessarinDoc& doc, int nSelected)
{
    JsonDump dump;
    // The head is written by hand straight into the text. The selection comes from the argument,
    // so a project can be described without touching the global.
    dump.m_out = "{\"stamp\":" + std::to_string(CProjectFileLayout::kCurrentStamp)
        + ",\"product\":\"Veltrane\",\"selected\":" + std::to_string(nSelected) + ",\"networks\":[";
    for (size_t i = 0; i < doc.m_networks.size(); ++i) {
        // The brackets written by hand are unknown to the dump's stack, which is empty between
        // networks, so the comma has to be added here.
        if (i)
            dump.m_out += ',';
        dump.Object("", [&] { WalkNetwork(dump, *doc.m_networks[i]); });
    }
    dump.m_out += "],\"settings\":";
    dump.Object("", [&] { WalkSettings(dump, doc.m_comm); });
    dump.m_out += '}';
    return std::move(dump.m_out);
}

} // namespace projectfiletest
