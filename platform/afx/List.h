// CList: a doubly linked list whose POSITION is a node. A NULL position, or taking the head of an empty list, is
// a programming error that stops the program with a message.
#pragma once

#include "afx/Checks.h"
#include "afx/CollectionHelpers.h"
#include "afx/Object.h"

#include <utility>
#include <vector>

// Stores elements in separately allocated nodes linked both ways, and hands out node addresses as
// positions. Insertions end in InsertNode and removals in Unlink; these two keep the end pointers,
// the neighbour links and the count in step, so new code should change the chain through them. A
// position stays good while other nodes come and go, and is dead once its own node is removed. It
// must be used only with the list that gave it.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // InsertNode fills this by position, so the order of the fields (next, previous, data)
    // matters.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) { }
    // Deletes the nodes and their elements; where TYPE is a pointer, what it points at stays with
    // the caller.
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return Head("CList::GetHead")->data; }
    const TYPE& GetHead() const { return Head("CList::GetHead")->data; }
    TYPE& GetTail() { return Tail("CList::GetTail")->data; }
    const TYPE& GetTail() const { return Tail("CList::GetTail")->data; }

    // The value is moved out before Unlink deletes the node that held it. An empty list stops the
    // program in Head, so test IsEmpty first.
    TYPE RemoveHead()
    {
        CNode* node = Head("CList::RemoveHead");
        TYPE value = std::move(node->data);
        Unlink(node);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* node = Tail("CList::RemoveTail");
        TYPE value = std::move(node->data);
        Unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pHead, TYPE(newElement)); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pTail, nullptr, TYPE(newElement)); }
    // Walks the copy backwards because each insertion goes in front of the last: adding {1, 2} to
    // {3} inserts 2, then 1, and gives {1, 2, 3}. A null list adds nothing.
    void AddHead(const CList* pNewList)
    {
        const std::vector<TYPE> copy = Snapshot(pNewList);
        for (auto it = copy.rbegin(); it != copy.rend(); ++it)
            InsertNode(nullptr, m_pHead, TYPE(*it));
    }
    void AddTail(const CList* pNewList)
    {
        for (const TYPE& value : Snapshot(pNewList))
            InsertNode(m_pTail, nullptr, TYPE(value));
    }
    // Unlink moves m_pHead on to the next node each time, so the loop ends with both end pointers
    // null and the count at 0.
    void RemoveAll()
    {
        while (m_pHead != nullptr)
            Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pTail); }
    // Returns the element at rPosition and moves rPosition on before the caller sees it; after the
    // tail it becomes NULL, which ends the usual loop. To remove elements while walking, keep the
    // old position and pass that to RemoveAt.
    TYPE& GetNext(POSITION& rPosition) { return Step("CList::GetNext", rPosition, &CNode::pNext)->data; }
    const TYPE& GetNext(POSITION& rPosition) const { return Step("CList::GetNext", rPosition, &CNode::pNext)->data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step("CList::GetPrev", rPosition, &CNode::pPrev)->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step("CList::GetPrev", rPosition, &CNode::pPrev)->data; }
    TYPE& GetAt(POSITION position) { return Node("CList::GetAt", position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node("CList::GetAt", position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node("CList::SetAt", pos)->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(Node("CList::RemoveAt", position)); }

    // A NULL position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddHead(newElement);
        CNode* node = Node("CList::InsertBefore", position);
        // Before the head, node->pPrev is null, which tells InsertNode to move m_pHead.
        return InsertNode(node->pPrev, node, TYPE(newElement));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddTail(newElement);
        CNode* node = Node("CList::InsertAfter", position);
        return InsertNode(node, node->pNext, TYPE(newElement));
    }

    // The search begins after startAfter, so passing the last hit finds the next one: in {5, 7, 5}
    // a search for 5 gives the first node, then the third, then NULL.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* node = startAfter == nullptr ? m_pHead : Node("CList::Find", startAfter)->pNext;
        for (; node != nullptr; node = node->pNext)
            if (CompareElements<TYPE>(&node->data, &searchValue))
                return ToPosition(node);
        return nullptr;
    }
    // Counts its way from the head, so the cost grows with the index. An index out of range gives
    // NULL instead of stopping the program.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* node = m_pHead;
        while (nIndex-- > 0)
            node = node->pNext;
        return ToPosition(node);
    }

private:
    static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }

    // The node at rPosition, rPosition moved on to its neighbour along `link`.
    static CNode* Step(const char* where, POSITION& rPosition, CNode* CNode::*link)
    {
        // Checked before the link is read, so a NULL position stops with the public method's name.
        CNode* node = Node(where, rPosition);
        rPosition = ToPosition(node->*link);
        return node;
    }
    // Refuses the two values that never name a node; ToPosition is the cast in the other
    // direction.
    static CNode* Node(const char* where, POSITION position)
    {
        if (position == nullptr || position == BEFORE_START_POSITION)
            AfxAbortOutOfRange(where, -1, 0);
        return reinterpret_cast<CNode*>(position);
    }
    CNode* Head(const char* where) const
    {
        if (m_pHead == nullptr)
            AfxAbortOutOfRange(where, 0, 0);
        return m_pHead;
    }
    CNode* Tail(const char* where) const
    {
        if (m_pTail == nullptr)
            AfxAbortOutOfRange(where, 0, 0);
        return m_pTail;
    }

    // Adding a list to itself must not walk the nodes it is adding.
    static std::vector<TYPE> Snapshot(const CList* pList)
    {
        std::vector<TYPE> copy;
        for (CNode* n = pList ? pList->m_pHead : nullptr; n != nullptr; n = n->pNext)
            copy.push_back(n->data);
        return copy;
    }

    // The two arguments must be neighbours, or null at an end: a null prev makes the node the new
    // head, a null next the new tail. In an empty list both are null, so both ends come to point
    // at the node.
    POSITION InsertNode(CNode* prev, CNode* next, TYPE&& value)
    {
        // Made before a link changes, so an exception from the allocation or the element's move
        // leaves the list as it was.
        CNode* node = new CNode { next, prev, std::move(value) };
        (prev ? prev->pNext : m_pHead) = node;
        (next ? next->pPrev : m_pTail) = node;
        ++m_nCount;
        return ToPosition(node);
    }

    // The reverse of InsertNode: a missing neighbour means an end pointer moves instead, and
    // removing the sole node sets both to null. The node is deleted last because its links are
    // read first.
    void Unlink(CNode* node)
    {
        (node->pPrev ? node->pPrev->pNext : m_pHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pTail) = node->pPrev;
        --m_nCount;
        delete node;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

// Makes a class of its own, not an alias, so that it can carry runtime class data; each use needs
// an IMPLEMENT_DYNAMIC in a source file.
#define VELTRANE_TYPED_LIST(class_name, TYPE, ARG_TYPE)      \
    class class_name : public CList<TYPE, ARG_TYPE> {        \
        DECLARE_DYNAMIC(class_name)                          \
    public:                                                  \
        explicit class_name(INT_PTR nBlockSize = 10)         \
            : CList(nBlockSize)                              \
        {                                                    \
        }                                                    \
    };

// These hold bare pointers by value: removing an entry never deletes the object.
VELTRANE_TYPED_LIST(CPtrList, void*, void*)
VELTRANE_TYPED_LIST(CObList, CObject*, CObject*)

class CStringList : public CList<CString, const CString&> {
    DECLARE_DYNAMIC(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) { }
    using CList::AddHead;
    using CList::AddTail;
    using CList::Find;
    using CList::InsertAfter;
    using CList::InsertBefore;
    using CList::SetAt;
    // The explicit CString selects the base overload. The using declarations above keep those
    // visible; without them the names declared here would hide them.
    POSITION AddHead(LPCTSTR newElement) { return AddHead(CString(newElement)); }
    POSITION AddTail(LPCTSTR newElement) { return AddTail(CString(newElement)); }
    POSITION InsertBefore(POSITION position, LPCTSTR newElement) { return InsertBefore(position, CString(newElement)); }
    POSITION InsertAfter(POSITION position, LPCTSTR newElement) { return InsertAfter(position, CString(newElement)); }
    void SetAt(POSITION pos, LPCTSTR newElement) { SetAt(pos, CString(newElement)); }
    POSITION Find(LPCTSTR searchValue, POSITION startAfter = nullptr) const
    {
        return Find(CString(searchValue), startAfter);
    }
};
