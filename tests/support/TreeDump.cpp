/*
 * Walks a tree view depth first and writes one indented line per item. DumpTree starts DumpLevel
 * at TVI_ROOT; DumpLevel writes an item, then recurses into its children before going on to the
 * next sibling, sharing one output stream. StateText turns the state bits into the names shown in
 * brackets.
 */
#include "support/TreeDump.h"

#include "win/commctrl.h"
#include "win/treeview.h"

#include <sstream>

namespace testsupport {
namespace {

// Names come out in table order, whatever order the bits were set in, so equal states give equal
// text.
std::string StateText(UINT state)
{
    static const struct {
        UINT bit;
        const char* name;
    } names[] = { { TVIS_SELECTED, "selected" }, { TVIS_CUT, "cut" }, { TVIS_DROPHILITED, "drop" },
                  { TVIS_BOLD, "bold" }, { TVIS_EXPANDED, "expanded" }, { TVIS_EXPANDEDONCE, "once" } };
    std::string out;
    for (const auto& n : names) {
        if (!(state & n.bit))
            continue;
        out += out.empty() ? "" : ",";
        out += n.name;
    }
    // The state image index sits in bits 12 to 15: 0x2000 >> 12 is 2, giving "check2"; index 0
    // means no state image and adds nothing.
    if (const UINT image = (state & TVIS_STATEIMAGEMASK) >> 12)
        out += (out.empty() ? "" : ",") + std::string("check") + std::to_string(image);
    return out;
}

void DumpLevel(HWND tree, HTREEITEM parent, int depth, const TreeDumpOptions& options, std::ostringstream& out)
{
    // A damaged tree (a cycle) must not hang the test: the depth bound stops it.
    if (depth > 1000)
        return;
    for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
        char text[512] = {};
        TVITEM tv {};
        tv.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        tv.hItem = item;
        tv.pszText = text;
        tv.cchTextMax = sizeof text;
        tv.stateMask = 0xFFFF;
        TreeView_GetItem(tree, &tv);
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << text;
        if (options.data)
            out << " data=" << static_cast<long long>(tv.lParam);
        if (options.images)
            out << " image=" << tv.iImage << "/" << tv.iSelectedImage;
        const std::string state = StateText(tv.state);
        if (options.state && !state.empty())
            out << " [" << state << "]";
        out << "\n";
        // With collapsedChildren off, a collapsed item's children are left out together with their
        // whole subtrees.
        if (options.collapsedChildren || (tv.state & TVIS_EXPANDED))
            DumpLevel(tree, item, depth + 1, options, out);
    }
}

} // namespace

std::string DumpTree(HWND tree, const TreeDumpOptions& options)
{
    std::ostringstream out;
    DumpLevel(tree, TVI_ROOT, 0, options, out);
    return out.str();
}

std::string DumpTreeTexts(HWND tree)
{
    TreeDumpOptions options;
    // collapsedChildren keeps its default of true, so the shape includes the children of collapsed
    // items.
    options.data = options.images = options.state = false;
    return DumpTree(tree, options);
}

} // namespace testsupport
