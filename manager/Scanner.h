// A DeviceNet scanner module: the data blocks written into its request area, its reply blocks (with their CRC in the
// Modbus-code family; converted between the write and read layouts in the command-code family), the latency before
// a reply is ready, and the nodes of its network that answer its explicit messages.
#pragma once

#include "manager/FrameCodec.h"
#include "manager/KelvorConfig.h"

#include <map>
#include <string>

namespace kelvor {

// The block's type, sequence and, for an explicit message, service, MAC ID, class, instance and attribute, for the
// log and the fault rules; an entry block gives its MAC ID.
void DescribeBlock(const Bytes& block, nlohmann::json& notes);

class Scanner {
public:
    Scanner(const ScannerConfig& config, bool commandFamily);

    int Mode() const { return mode_; }
    bool RequiresCoil() const { return requireCoil_; }
    size_t EntryCount() const { return entries_.size(); }

    // The control channel's view: mode, settings, decoded entries, CRC flag, latency; set takes the same keys.
    // A set with any value refused changes nothing (false, with the value named).
    nlohmann::json Describe() const;
    bool Apply(const nlohmann::json& values, std::string& error);
    // The network changes live: a node appears (or is replaced) or goes.
    bool SetNode(const nlohmann::json& node, std::string& error);
    bool RemoveNode(int mac);
    // The node's identity and attribute map (and, for an RTU adapter, its "rtuAdapter" block as now held); null
    // when there is no node at mac.
    nlohmann::json DescribeNode(int mac) const;
    // The remote-I/O adapter model of the node at mac, or null.
    RemoteIoAdapter* AdapterOf(int mac)
    {
        const auto node = nodes_.find(mac);
        return node != nodes_.end() ? node->second.adapter.get() : nullptr;
    }
    // A block written and triggered: processed now, ready after the configured number of status reads.
    void Trigger(const Bytes& block);
    // The reply window as a read of count words sees it; a one-word read is a status poll (Modbus-code family).
    Bytes ReadWindow(int count);
    // Command-code family: the status word (0 busy, 1 ready; each read is a poll) and the reply area.
    uint16_t StatusWord();
    Bytes ReadArea(int count) const;
    // The block a status poll or reply read concerns: the one being prepared, else the one in the window.
    void DescribeAnswered(nlohmann::json& notes) const;
    // Notes for the log of the last block (type, sequence, MAC ID ...), and the CRC violation if any.
    const nlohmann::json& LastNotes() const { return notes_; }
    bool TakeViolation(std::string& what);

private:
    Bytes Process(const Bytes& block);
    Bytes Explicit(const Bytes& block);
    Bytes Identity(uint8_t seq) const;
    Bytes Settings(const Bytes& block);
    Bytes SettingsRead(uint8_t seq) const;
    Bytes EntryWrite(const Bytes& block);
    Bytes EntryRead(const Bytes& block) const;
    Bytes ProcessCommand(const Bytes& block);
    Bytes CommandSettings(const Bytes& block);
    Bytes CommandSettingsRead(uint8_t seq) const;
    Bytes CommandEntryRead(const Bytes& block) const;
    nlohmann::json DescribeEntry(const Bytes& e) const;
    void AppendCrc(Bytes& reply, size_t covered) const;
    bool RequestCrcOk(const Bytes& block, size_t at) const;

    bool command_ = false; // command-code family: no CRC, converted layouts, a status word
    size_t windowBytes_ = 40;
    size_t entryBytes_ = 36;
    int mode_ = 0;
    int macId_ = 0;
    NodeIdentity own_;
    bool crcSupport_ = true;
    int probeReplyType_ = 0;
    LatencyConfig latency_;
    std::string checkRequestCrc_ = "log";
    int cannotGoOnline_ = -1;
    bool requireCoil_ = false;
    std::map<int, NodeIdentity> nodes_;
    Bytes settings_;               // the last settings block (14 bytes, or the 20 of the command family)
    std::map<int, Bytes> entries_; // by entry index, in the layout written (36 bytes, or 40 with two-byte sizes)
    bool validateEntries_ = false;

    Bytes reply_ = Bytes(40, 0); // the window's current content
    Bytes pending_;              // the reply being prepared
    int pollsLeft_ = 0;
    bool hasPending_ = false;
    bool everReady_ = false;
    uint8_t pendingSeq_ = 0;
    Bytes lastBlock_; // the block last triggered
    nlohmann::json notes_ = nlohmann::json::object();
    std::string violation_;
};

} // namespace kelvor
