// CIconConfigEdit: many changes of the icon table SYS\deviceicon.cfg in one read and one write of it.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The icon lines of one user action that records many devices (a folder install): each Set gives what
// CEdsReader::SetIconConfigEntry would give had the table been written after every earlier Set, and leaves the table
// as those calls would (the same bytes), but the table is read once and written once, by Write. Before the box for a
// duplicated key the lines held so far are written, so the table is then what it would be. The destructor writes what
// is still held.
class CIconConfigEdit {
public:
    explicit CIconConfigEdit(const CString& path);
    ~CIconConfigEdit();
    CIconConfigEdit(const CIconConfigEdit&) = delete;
    CIconConfigEdit& operator=(const CIconConfigEdit&) = delete;

    // SetIconConfigEntry's answer: 0 for a key or number of another width, a table that cannot be opened for
    // writing (the file-error box) or a key the table holds twice (the box IDS_ICON_CONFIG_CHANGED); 1 when the line is held.
    int Set(const CString& key, const CString& number);
    // Writes the lines held; FALSE after the box when the table could not be written (it then keeps its bytes).
    BOOL Write();

private:
    enum class LoadResult { Loaded, OneAtATime, Failed };
    LoadResult Load();
    void AddLine(std::string line);
    void Forget();

    CString m_path;
    bool m_loaded = false;
    // The table's lines as the reader would now see them, and for each key the lines it begins.
    std::vector<std::string> m_lines;
    std::unordered_map<std::string, std::vector<uint32_t>> m_keyLines;
    uint64_t m_size = 0;      // the bytes the table would now hold
    uint64_t m_lineBytes = 0; // the bytes of m_lines written anew
    bool m_endsLine = true;   // the table is empty or ends with a line break
    bool m_rewrite = false;      // a line was replaced: Write writes the table anew from m_lines
    std::string m_appended;      // otherwise the bytes Write appends
};
