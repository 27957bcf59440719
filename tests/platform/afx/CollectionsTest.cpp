/*
 * Checks the framework's array, list and map templates through their public calls, mostly by
 * comparing contents and returned indexes or positions. Joined and Walk flatten an array or a
 * string list into comma-terminated text, so one comparison covers values, order and count. The
 * map tests look keys up or walk the entries by position. The death tests expect the process to
 * stop with a message naming the method when an index, a range or a position is invalid. Each test
 * builds its own containers, so the tests can run in any order.
 */
#include "afx/afx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Needs elements that std::to_string accepts. A BYTE therefore prints as a number (0xFF gives
// "255,"), and an empty array gives "".
template <class Array>
std::string Joined(const Array& a)
{
    std::string s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        s += std::to_string(a[i]) + ",";
    return s;
}

TEST(CArrayTest, GrowsInsertsAndRemoves)
{
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.Add(1), 0);
    EXPECT_EQ(a.Add(2), 1);
    // Arguments are index, value and count: two nines go in before the old element 1, so 1,2
    // becomes 1,9,9,2.
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(Joined(a), "1,9,9,2,");
    a.RemoveAt(1, 2);
    // The array is back to 1,2 here. Index 4 lies past the end, so it grows to five elements and
    // the gap at 2 and 3 reads as zeros.
    a.SetAtGrow(4, 5);
    EXPECT_EQ(Joined(a), "1,2,0,0,5,");
    EXPECT_EQ(a.GetUpperBound(), 4);
    a.InsertAt(7, 8); // past the end: grows first
    EXPECT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a[7], 8);
    a.SetSize(2);
    a.ElementAt(0) = 10;
    a.SetAt(1, 20);
    EXPECT_EQ(Joined(a), "10,20,");

    CArray<int, int> b;
    b.Copy(a);
    // Append returns the index of the first element it added, which is the old size, 2.
    EXPECT_EQ(b.Append(a), 2);
    // Source and target are the same array, so growing must neither lose the elements still to be
    // copied nor chase the moving end: four become exactly eight.
    b.Append(b);
    EXPECT_EQ(Joined(b), "10,20,10,20,10,20,10,20,");
    // This overload inserts all of another array. a's 10,20 lands at 1 and 2, which is why index 2
    // reads 20.
    b.InsertAt(1, &a);
    EXPECT_EQ(b.GetSize(), 10);
    EXPECT_EQ(b.GetAt(2), 20);
    b.RemoveAll();
    EXPECT_EQ(b.GetCount(), 0);
}

TEST(CArrayTest, TypedArrays)
{
    CStringArray names;
    names.Add("b");
    names.Add(CString("c"));
    names.InsertAt(0, "a");
    // Three names are present, so index 3 is created as an empty string and adds nothing to the
    // concatenation below.
    names.SetAtGrow(4, "e");
    EXPECT_EQ(names.GetSize(), 5);
    EXPECT_STREQ(names[0] + names[1] + names[2] + names[3] + names[4], "abce");
    EXPECT_TRUE(names.IsKindOf(RUNTIME_CLASS(CStringArray)));

    CByteArray bytes;
    bytes.SetSize(3);
    bytes[2] = 0xFF;
    EXPECT_EQ(Joined(bytes), "0,0,255,");
    CDWordArray dwords;
    dwords.Add(0xFFFFFFFF);
    EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
    CPtrArray pointers;
    pointers.Add(&bytes);
    EXPECT_EQ(pointers[0], &bytes);
}

TEST(CArrayDeathTest, IndexOutsideTheArrayStops)
{
    CUIntArray a;
    a.Add(1);
    // EXPECT_DEATH matches a regular expression, so the brackets of the operator's name are
    // escaped.
    EXPECT_DEATH(a[1], "CArray::operator\\[\\]: index 1");
    EXPECT_DEATH(a.GetAt(-1), "CArray::GetAt: index -1");
    // The start index is valid; the count of 2 runs past the only element.
    EXPECT_DEATH(a.RemoveAt(0, 2), "CArray::RemoveAt");
    EXPECT_DEATH(a.SetAtGrow(-2, 0), "CArray::SetAtGrow");
}

std::string Walk(const CStringList& list)
{
    std::string s;
    // GetNext returns the element at pos and moves pos on, to null after the tail, so the loop has
    // no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        s += std::string(list.GetNext(pos)) + ",";
    return s;
}

TEST(CListTest, PositionsWalkAndEdit)
{
    CStringList list;
    list.AddTail("b");
    list.AddHead("a");
    // The position is kept through the edits below: inserting around an element or replacing its
    // value leaves it valid.
    const POSITION c = list.AddTail("c");
    list.InsertBefore(c, "b2");
    list.InsertAfter(c, "d");
    // With a null position InsertAfter adds at the tail.
    list.InsertAfter(nullptr, "e");
    EXPECT_EQ(Walk(list), "a,b,b2,c,d,e,");
    EXPECT_EQ(list.GetCount(), 6);

    EXPECT_EQ(list.Find("c"), c);
    // The search begins after the given position, so the only "c" is not found a second time.
    EXPECT_EQ(list.Find("c", c), nullptr);
    EXPECT_EQ(list.FindIndex(3), c);
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    list.SetAt(c, "C");
    list.RemoveAt(list.Find("b2"));
    EXPECT_STREQ(list.RemoveHead(), "a");
    EXPECT_STREQ(list.RemoveTail(), "e");
    EXPECT_EQ(Walk(list), "b,C,d,");

    std::string backwards;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        backwards += std::string(list.GetPrev(pos));
    EXPECT_EQ(backwards, "dCb");

    list.AddTail(&list); // a list added to itself doubles once
    list.AddHead(&list);
    EXPECT_EQ(Walk(list), "b,C,d,b,C,d,b,C,d,b,C,d,");
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CListTest, PointerLists)
{
    CObList objects;
    CStringArray a, b;
    objects.AddTail(&a);
    objects.AddTail(&b);
    EXPECT_EQ(objects.GetHead(), &a);
    EXPECT_EQ(objects.GetTail(), &b);
    EXPECT_NE(objects.Find(&b), nullptr);
    CPtrList pointers;
    EXPECT_EQ(pointers.Find(&a), nullptr);
}

TEST(CListDeathTest, EmptyListOrNullPositionStops)
{
    CPtrList list;
    EXPECT_DEATH(list.RemoveHead(), "CList::RemoveHead");
    // GetNext changes the position it is given, so the null has to be in a variable.
    POSITION none = nullptr;
    EXPECT_DEATH(list.GetNext(none), "CList::GetNext");
}

TEST(CMapTest, LooksUpReplacesAndRemoves)
{
    CMapStringToString map;
    map.SetAt("key", "one");
    // The key exists, so this replaces its value; the count below stays at 2.
    map["key"] = "two";
    map.SetAt("other", "x");
    CString value;
    EXPECT_TRUE(map.Lookup("key", value));
    EXPECT_STREQ(value, "two");
    EXPECT_FALSE(map.Lookup("KEY", value)); // keys are case-sensitive
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.RemoveKey("key"));
    EXPECT_FALSE(map.RemoveKey("key"));
    EXPECT_EQ(map.PLookup("key"), nullptr);
    EXPECT_STREQ(map.PLookup("other")->value, "x");

    CMap<CString, const CString&, int, int> counts;
    // An absent key is inserted with a zero value first, so adding 2 gives 2.
    counts[CString("node")] += 2;
    int count = 0;
    EXPECT_TRUE(counts.Lookup(CString("node"), count));
    EXPECT_EQ(count, 2);

    CMap<int, int, CString, const CString&> numbers;
    numbers[7] = "seven";
    EXPECT_TRUE(numbers.Lookup(7, value));
    EXPECT_STREQ(value, "seven");
    numbers.RemoveAll();
    EXPECT_TRUE(numbers.IsEmpty());
    EXPECT_EQ(numbers.GetStartPosition(), nullptr);
}

TEST(CMapTest, IteratesBucketByBucketAndAllowsRemovingTheCurrentKey)
{
    // Keys hash to value >> 4: 0x110 lands in bucket 0 of 17, 0x10 in 1, 0x21 and 0x20 in 2 (newest first).
    CMapWordToPtr map;
    for (WORD key : { 0x10, 0x20, 0x110, 0x21 })
        map.SetAt(key, reinterpret_cast<void*>(static_cast<uintptr_t>(key)));
    std::vector<WORD> order;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        WORD key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(value), key);
        order.push_back(key);
        // GetNextAssoc has already moved pos to the following entry, so removing the one just
        // returned does not break the walk.
        map.RemoveKey(key);
    }
    EXPECT_EQ(order, (std::vector<WORD> { 0x110, 0x10, 0x21, 0x20 }));
    EXPECT_TRUE(map.IsEmpty());
}

TEST(CMapTest, InitHashTableKeepsEntries)
{
    CMapStringToPtr map;
    map.SetAt("a", &map);
    map.SetAt("b", nullptr);
    // Changing the table size moves entries to other buckets; both must survive, including "b",
    // whose stored value is null.
    map.InitHashTable(101);
    EXPECT_EQ(map.GetHashTableSize(), 101u);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("a", value));
    EXPECT_EQ(value, &map);
    EXPECT_EQ(map.GetCount(), 2);
}

} // namespace
