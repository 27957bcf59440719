// The list box's items in blocks of at most kBlockMax, found by walking the block sizes.
#include "win/syscontrols/listcontrols.h"

#include <algorithm>

namespace win::controls {

// Keeps a list's items in order across small blocks, so an insertion or removal shifts the items
// of one block rather than of the whole list. An index becomes a block and an offset by
// subtracting block sizes in turn, and access, insertion and removal go through that lookup.
// Insertion splits a block that grows too large and removal drops one that empties, with a running
// count kept in step. The text comparison ignores ASCII case and gives the order the sorted search
// relies on.
int CompareItemText(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned values, so bytes from 0x80 up sort after ASCII.
        const int x = static_cast<unsigned char>(AsciiLower(a[i]));
        const int y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// With blocks of 3 and 4 items, index 5 gives block 1, offset 2. Index 7 gives the end place { 2,
// 0 }, which Insert handles but At and Erase must not be given.
ItemList::Place ItemList::Locate(int index) const
{
    size_t rest = static_cast<size_t>(index);
    for (size_t b = 0; b < blocks_.size(); ++b) {
        if (rest < blocks_[b].size())
            return { b, rest };
        rest -= blocks_[b].size();
    }
    return { blocks_.size(), 0 };
}

ListItem& ItemList::At(int index)
{
    const Place p = Locate(index);
    return blocks_[p.block][p.offset];
}

const ListItem& ItemList::At(int index) const
{
    const Place p = Locate(index);
    return blocks_[p.block][p.offset];
}

void ItemList::Insert(int index, ListItem item)
{
    if (blocks_.empty())
        blocks_.emplace_back();
    Place p = Locate(index);
    if (p.block == blocks_.size()) { // at the end
        p.block = blocks_.size() - 1;
        p.offset = blocks_.back().size();
    }
    auto& block = blocks_[p.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(p.offset), std::move(item));
    ++count_;
    if (block.size() <= kBlockMax)
        return;
    // Splitting after the insertion spares working out which half the new item belongs to. The
    // reference block must not be used once blocks_.insert has run, as that may move the blocks.
    std::vector<ListItem> upper(std::make_move_iterator(block.begin() + kBlockMax / 2),
                                std::make_move_iterator(block.end()));
    block.resize(kBlockMax / 2);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(p.block) + 1, std::move(upper));
}

void ItemList::Erase(int index)
{
    const Place p = Locate(index);
    auto& block = blocks_[p.block];
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(p.offset));
    --count_;
    if (block.empty())
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(p.block));
}

void ItemList::Clear()
{
    blocks_.clear();
    count_ = 0;
}

int ItemList::SortedPosition(std::string_view text) const
{
    const auto after = [](std::string_view t, const ListItem& item) { return CompareItemText(t, item.text) < 0; };
    // The first block whose last item sorts after text holds the place; items before it are all not after it.
    size_t before = 0;
    for (const auto& block : blocks_) {
        if (!block.empty() && after(text, block.back())) {
            const auto it = std::upper_bound(block.begin(), block.end(), text, after);
            return static_cast<int>(before + static_cast<size_t>(it - block.begin()));
        }
        before += block.size();
    }
    return count_;
}

} // namespace win::controls
