// What a combo box and its drop-down list tell each other, and the list boxes' items. The items live in blocks,
// so a sorted insert into a long list costs a block's move, not the list's.
#pragma once

#include "win/controls.h"
#include "win/crt.h"
#include "win/scrollbar.h"

#include <string>
#include <string_view>
#include <vector>

namespace win {

namespace controls {

// WM_COMMAND codes a combo box's drop-down list sends its combo box (lParam the list).
constexpr WORD kListSelEndOk = 0x7F01;
constexpr WORD kListSelEndCancel = 0x7F02;

// The list box's order: case-insensitive, byte by byte past ASCII. <0, 0, >0.
int CompareItemText(std::string_view a, std::string_view b);
using win::StartsWithNoCase;

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

class ItemList {
public:
    int Size() const { return count_; }
    ListItem& At(int index);
    const ListItem& At(int index) const;
    void Insert(int index, ListItem item);
    void Erase(int index);
    void Clear();
    // Where text goes in sorted order: after the items equal to it.
    int SortedPosition(std::string_view text) const;

private:
    static constexpr size_t kBlockMax = 512;
    struct Place {
        size_t block;
        size_t offset;
    };
    Place Locate(int index) const;

    std::vector<std::vector<ListItem>> blocks_;
    int count_ = 0;
};

} // namespace controls
} // namespace win
