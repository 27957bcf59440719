// The Project List as the view writes it: one root and one item per network of the document, keyed by the
// network's rack and slot, with the caption of the network and an image for its state. The view's Project List
// functions work through this class on the frame's tree; the tree's events and menu stay with the view.
#pragma once

#include "afx/TreeCtrl.h"
#include "online/FoundModuleRecord.h"

#include <functional>
#include <memory>
#include <vector>

class CNetworkConfig;
class CTessarinDoc;

class CProjectTree {
public:
    CProjectTree(CTreeCtrl& tree, CTessarinDoc& doc);

    // The image of a network item by its own model and state.
    static int ItemImage(int nModel, int nState);
    // The image of a network item by the family of the project's first network and the item's state.
    static int FamilyImage(int nFirstModel, int nState);
    // The D-register start of a new modular network: the first gap of 1000 registers after a network, or after the
    // last. A list that begins with a small-family network gets every network's starts from its unit instead; 0.
    static int NextStartAddress(std::vector<CNetworkConfig*>& networks);
    // Index of the first network with the key; -1 when none has it.
    static int FindNetwork(const CTessarinDoc& doc, DWORD_PTR key);

    // The first child of the root carrying the key; null when none does.
    HTREEITEM FindItem(DWORD_PTR key) const;
    // Appends one network item and selects the last network (selectFirst 0) or the first.
    void InsertNetworkItem(int nModel, int nMode, int nRack, int nSlot, int nNodeAddress, int selectFirst, int nState);
    // Compares the networks with the scanner modules found in the PLC (family 0: the small family by unit, else
    // the modular family by rack and slot), adopting the PLC's values when asked, and adds the modules no network has.
    void Rebuild(BYTE commandFamily, const std::vector<FoundModuleRecord>& found, int adopt);
    // Relabels the root's children in ascending key order and selects the item of network nIndex; an index outside
    // the list changes nothing.
    void SelectNetworkItem(int nIndex);

    // Empties the tree and inserts the root.
    void ResetRoot();

private:
    HTREEITEM Root();
    // A network of the model with the defaults and the found module's position, mode and address, not yet listed.
    std::unique_ptr<CNetworkConfig> NewFoundNetwork(const FoundModuleRecord& found, int nModel) const;
    // Appends the network to the document and its item to the tree.
    void Append(std::unique_ptr<CNetworkConfig> network, int nImage);
    void SelectItemOf(int nIndex);
    // The network takes the module's mode and address and a caption that shows them.
    void Adopt(CNetworkConfig& network, const FoundModuleRecord& found);
    // The network's state after its comparison, shown by its item: a difference or a missing module by the image
    // alone, agreement with the network's name and the image of a known or an unknown scanner; the images are
    // those of the family compared (model 0 modular, 1 small).
    void ShowCompared(CNetworkConfig& network, int nState, int nFamily);
    using AppendFound = void (CProjectTree::*)(const FoundModuleRecord&);
    // An empty project: the tree starts again with one network per found module, and the first is selected.
    void ListFound(const std::vector<FoundModuleRecord>& found, AppendFound append);
    // Appends a network for every found module that matches none.
    void AppendUnlisted(const std::vector<FoundModuleRecord>& found,
        const std::function<bool(const CNetworkConfig&, const FoundModuleRecord&)>& matches, AppendFound append);
    void RebuildSmallFamily(const std::vector<FoundModuleRecord>& found, int adopt);
    void RebuildModular(const std::vector<FoundModuleRecord>& found, int adopt);
    void AppendSmallFamily(const FoundModuleRecord& found);
    void AppendModular(const FoundModuleRecord& found);
    bool ListedByHost(const FoundModuleRecord& found) const;

    CTreeCtrl& m_tree;
    CTessarinDoc& m_doc;
};
