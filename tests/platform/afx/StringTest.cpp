/*
 * Pins down CString: how it shares and copies its text, how its methods treat odd positions and
 * counts, and what its typed formatting prints, followed by the AfxFormatStrings and
 * AfxExtractSubString helpers. Many tests are tables whose rows pair a result or an edit with the
 * expected text, walked by one loop. Sharing is observed through GetString: equal pointers mean
 * one buffer, and a write through one owner has to leave the others with the old text. The thread
 * tests repeat this with eight threads copying and writing at once, for ordinary strings and for
 * lasting ones, which are kept once per text.
 */
#include "afx/afx.h"
#include "afx/LastingString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Default construction, assigning "", Empty and a null pointer must all end at the same
// representation; b and c have to let go of the text they held to get there.
TEST(CStringTest, IsOnePointerAndEmptyStringsShareOneRepresentation)
{
    static_assert(sizeof(CString) == sizeof(void*));
    const CString a;
    CString b("text");
    b = "";
    CString c("abc");
    c.Empty();
    CString d(static_cast<LPCTSTR>(nullptr));
    // Every empty string points at the one static representation, so none of them allocated.
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(a.GetString(), c.GetString());
    EXPECT_EQ(a.GetString(), d.GetString());
    EXPECT_EQ(a.GetString(), CString(a).GetString());
    EXPECT_STREQ(a, "");
}

// Two kinds of write are tried, one in place and one that grows the text, since both have to leave
// the shared buffer before changing anything.
TEST(CStringTest, CopiesShareUntilOneIsWritten)
{
    CString a("shared");
    CString b = a;
    EXPECT_EQ(a.GetString(), b.GetString());
    b.SetAt(0, 'S');
    EXPECT_STREQ(a, "shared");
    EXPECT_STREQ(b, "Shared");
    CString c = a;
    c += "!";
    EXPECT_STREQ(a, "shared");
    EXPECT_STREQ(c, "shared!");
}

// A negative start becomes 0 without shortening the count, so Mid(-2,3) gives "abc" and not "a".
// Negative counts give an empty string and too large ones stop at the end. With INT_MAX for both
// arguments, start plus count would overflow an int, so the clamping cannot rely on that sum.
TEST(CStringTest, ClampsPositionsAndCounts)
{
    const CString s("abcdef");
    struct Case {
        const char* call;
        CString result;
        const char* expected;
    };
    const Case cases[] = {
        { "Mid(2)", s.Mid(2), "cdef" },
        { "Mid(-3)", s.Mid(-3), "abcdef" },
        { "Mid(9)", s.Mid(9), "" },
        { "Mid(1,2)", s.Mid(1, 2), "bc" },
        { "Mid(4,100)", s.Mid(4, 100), "ef" },
        { "Mid(-2,3)", s.Mid(-2, 3), "abc" },
        { "Mid(2,-1)", s.Mid(2, -1), "" },
        { "Mid(INT_MAX,INT_MAX)", s.Mid(INT_MAX, INT_MAX), "" },
        { "Left(3)", s.Left(3), "abc" },
        { "Left(-1)", s.Left(-1), "" },
        { "Left(99)", s.Left(99), "abcdef" },
        { "Right(2)", s.Right(2), "ef" },
        { "Right(-5)", s.Right(-5), "" },
        { "Right(99)", s.Right(99), "abcdef" },
        { "SpanIncluding", s.SpanIncluding("cba"), "abc" },
        { "SpanExcluding", s.SpanExcluding("dx"), "abc" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result, c.expected) << c.call;
}

// The two '=' stand at 3 and 9. A negative start searches from 0, and a start past the end finds
// nothing, not even the empty string that is otherwise found at 0. FindOneOf goes by position in
// the text, not by order in the set: for "xv" it reports the v at 4 before the x at 10.
TEST(CStringTest, Searches)
{
    const CString s("key=value=x");
    struct Case {
        const char* call;
        int result;
        int expected;
    };
    const Case cases[] = {
        { "Find('=')", s.Find('='), 3 },
        { "Find('=',4)", s.Find('=', 4), 9 },
        { "Find('=',-7)", s.Find('=', -7), 3 },
        { "Find('=',99)", s.Find('=', 99), -1 },
        { "Find(\"val\")", s.Find("val"), 4 },
        { "Find(\"\")", s.Find(""), 0 },
        { "Find(\"\",20)", s.Find("", 20), -1 },
        { "Find(NULL)", s.Find(static_cast<LPCTSTR>(nullptr)), -1 },
        { "Find(\"zz\")", s.Find("zz"), -1 },
        { "ReverseFind('=')", s.ReverseFind('='), 9 },
        { "ReverseFind('q')", s.ReverseFind('q'), -1 },
        { "FindOneOf(\"xv\")", s.FindOneOf("xv"), 4 },
        { "FindOneOf(\"\")", s.FindOneOf(""), -1 },
        { "CString().Find(\"\")", CString().Find(""), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.call;
}

// Remove and Replace return how many matches they handled, Insert and Delete the new length.
TEST(CStringTest, Edits)
{
    struct Case {
        const char* input;
        std::function<void(CString&)> edit;
        const char* expected;
    };
    // Replace goes on behind each match and does not look at its own output, so "aaaa" with "aa"
    // to "a" ends as "aa" after two replacements. Insert clamps its position to the ends, while
    // Delete past the end changes nothing. Case changes touch ASCII letters only, and MakeReverse
    // keeps é whole. The last two rows feed the string its own text, which must be read correctly
    // while the target changes.
    const Case cases[] = {
        { "a b  c ", [](CString& s) { EXPECT_EQ(s.Remove(' '), 4); }, "abc" },
        { "a\tb", [](CString& s) { EXPECT_EQ(s.Remove(' '), 0); }, "a\tb" },
        { "x.y.z", [](CString& s) { EXPECT_EQ(s.Replace('.', '/'), 2); }, "x/y/z" },
        { "aXbXXc", [](CString& s) { EXPECT_EQ(s.Replace("X", "--"), 3); }, "a--b----c" },
        { "aaaa", [](CString& s) { EXPECT_EQ(s.Replace("aa", "a"), 2); }, "aa" },
        { "abc", [](CString& s) { EXPECT_EQ(s.Replace("", "x"), 0); }, "abc" },
        { "abc", [](CString& s) { EXPECT_EQ(s.Replace("b", nullptr), 1); }, "ac" },
        { "ac", [](CString& s) { EXPECT_EQ(s.Insert(1, 'b'), 3); }, "abc" },
        { "ab", [](CString& s) { EXPECT_EQ(s.Insert(99, "cd"), 4); }, "abcd" },
        { "ab", [](CString& s) { EXPECT_EQ(s.Insert(-4, "z"), 3); }, "zab" },
        { "abcdef", [](CString& s) { EXPECT_EQ(s.Delete(1, 2), 4); }, "adef" },
        { "abc", [](CString& s) { EXPECT_EQ(s.Delete(2, 50), 2); }, "ab" },
        { "abc", [](CString& s) { EXPECT_EQ(s.Delete(7), 3); }, "abc" },
        { " \t x y \r\n", [](CString& s) { s.Trim(); }, "x y" },
        { "  x  ", [](CString& s) { s.TrimLeft(); }, "x  " },
        { "  x  ", [](CString& s) { s.TrimRight(); }, "  x" },
        { "xxaxx", [](CString& s) { s.TrimLeft('x'); }, "axx" },
        { "-+a+-", [](CString& s) { s.TrimRight("+-"); }, "-+a" },
        { "   ", [](CString& s) { s.Trim(); }, "" },
        { "Grün 9 ab", [](CString& s) { s.MakeUpper(); }, "GRüN 9 AB" },
        { "ÄBC", [](CString& s) { s.MakeLower(); }, "Äbc" },
        { "abc", [](CString& s) { s.MakeReverse(); }, "cba" },
        { "aé", [](CString& s) { s.MakeReverse(); }, "éa" },
        { "ab", [](CString& s) { s += s; }, "abab" },
        { "abc", [](CString& s) { s = s.GetString() + 1; }, "bc" },
    };
    for (const Case& c : cases) {
        CString s(c.input);
        const CString original = s; // shares the buffer: every edit must copy first
        c.edit(s);
        EXPECT_STREQ(s, c.expected) << c.input;
        // An edit that wrote into the shared buffer would show up here, even where the edited
        // string itself came out right.
        EXPECT_STREQ(original, c.input);
    }
}

// Literals and single characters are compared and joined from either side, so the operators must
// exist for both orders. The hash line uses two separately built strings, so the hash must depend
// on the text and not on the buffer's address.
TEST(CStringTest, ComparesAndConcatenates)
{
    const CString b("b");
    EXPECT_TRUE(b == "b");
    EXPECT_TRUE("b" == b);
    EXPECT_TRUE(b == 'b');
    EXPECT_TRUE(b != CString("B"));
    EXPECT_TRUE(CString("a") < b);
    EXPECT_TRUE("c" > b);
    EXPECT_TRUE(b <= 'b');
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    EXPECT_STREQ(CString("x") + "y" + 'z' + CString("!"), "xyz!");
    EXPECT_STREQ('<' + CString("a") + '>', "<a>");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(std::hash<CString>()(CString("k")), std::hash<CString>()(CString("k")));
}

// Leading and doubled delimiters are skipped, so no empty tokens appear.
TEST(CStringTest, TokenizeEndsEvenWithoutDelimiters)
{
    const CString s(";a;;bc;");
    std::vector<std::string> tokens;
    int pos = 0;
    // The position, not the token, ends the loop: it may turn -1 only on the call that finds
    // nothing more, or "bc" would be lost.
    for (CString t = s.Tokenize(";", pos); pos != -1; t = s.Tokenize(";", pos))
        tokens.push_back(t.GetString());
    EXPECT_EQ(tokens, (std::vector<std::string> { "a", "bc" }));

    // Without delimiters the first call returns the whole string, and the next one has to report
    // the end, or a loop like the one above would never stop.
    pos = 0;
    EXPECT_STREQ(s.Tokenize("", pos), ";a;;bc;");
    EXPECT_STREQ(s.Tokenize("", pos), "");
    EXPECT_EQ(pos, -1);
    pos = -3;
    EXPECT_STREQ(s.Tokenize(";", pos), "");
    EXPECT_EQ(pos, -1);
}

// GetBuffer hands out writable memory, so it must separate s from shared before the strcpy.
// ReleaseBuffer without an argument then takes the length from the terminator, here 7.
TEST(CStringTest, BuffersAndLocking)
{
    CString s("abc");
    const CString shared = s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "written");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "written");
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_STREQ(shared, "abc");

    // Cutting to 3 leaves "wri"; the write makes it "wRi", and releasing with 2 keeps "wR".
    p = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    p[1] = 'R';
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "wR");

    // A buffer without a terminator is measured no further than its capacity.
    CString u;
    p = u.GetBuffer(4);
    // Five bytes fill the four asked for and also overwrite the place of the terminator.
    std::memset(p, 'x', 5);
    u.ReleaseBuffer();
    EXPECT_LE(u.GetLength(), u.GetAllocLength());

    // A locked buffer is not shared: a copy taken meanwhile gets its own text. Once unlocked,
    // copying shares again.
    CString locked("lock");
    locked.LockBuffer();
    const CString copy = locked;
    EXPECT_NE(copy.GetString(), locked.GetString());
    locked.UnlockBuffer();
    const CString copy2 = locked;
    EXPECT_EQ(copy2.GetString(), locked.GetString());

    // The text stays 3 characters long while the capacity grows to at least 100, so FreeExtra has
    // something to give back.
    CString big("abc");
    big.GetBuffer(100);
    big.ReleaseBuffer();
    big.FreeExtra();
    EXPECT_EQ(big.GetAllocLength(), 3);
}

TEST(CStringTest, FormatsLikeTheWindowsRunTime)
{
    struct Case {
        CString result;
        const char* expected;
    };
    CString f;
    // Arguments are taken by value, so literals arrive as pointers while CString and std::string
    // keep their types. The result is returned as a copy of f, which keeps its text when the next
    // call formats f again.
    auto fmt = [&](auto... args) {
        f.Format(args...);
        return f;
    };
    const long hostLong = 0x100000005L; // long is 64 bits here; %ld reads Windows' 32
    // Integers are cut to the size the conversion names: 70000 as %hd is 70000 - 65536 = 4464,
    // 0x100000005 as %ld leaves 5, and 0x141 as %c leaves 0x41, an A. A width is only a minimum,
    // so 0x12345 under %04X keeps all five digits. A star takes its width or precision from the
    // arguments, ahead of the value.
    const Case cases[] = {
        { fmt("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42), "42|   42|42   |00042|+42" },
        { fmt("%u %x %X %o %#x", 4294967295u, 255, 255, 8, 255), "4294967295 ff FF 10 0xff" },
        { fmt("%d", -1LL), "-1" },
        { fmt("%u", -1), "4294967295" },
        { fmt("%ld", hostLong), "5" },
        { fmt("%I64d %lld", 0x100000000LL, -0x100000000LL), "4294967296 -4294967296" },
        { fmt("%hd %hu", 70000, -1), "4464 65535" },
        { fmt("%s|%10s|%-4s|%.2s", "abc", CString("right"), std::string("l"), "cut"), "abc|     right|l   |cu" },
        { fmt("%s", static_cast<const char*>(nullptr)), "(null)" },
        { fmt("%c%c", 'o', 75), "oK" },
        { fmt("%c%d|%c", 'D', 12, 0x141), "D12|A" },
        { fmt("%02d|%02d|%03d|%04X|%x|%08X|%02u", 5, 123, -5, 0xabc, 255, -1, 7u), "05|123|-05|0ABC|ff|FFFFFFFF|07" },
        { fmt("%04X%04X.eds", 0x1f, 0x12345), "001F12345.eds" },
        { fmt("%.3f %e %g %5.1f", 3.14159, 1500.0, 0.5, 2.75f), "3.142 1.500000e+03 0.5   2.8" },
        { fmt("%*d|%-*d|%.*f", 4, 7, 3, 7, 1, 2.5), "   7|7  |2.5" },
        { fmt("100%%"), "100%" },
        { fmt("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234" },
        { fmt("%d items", static_cast<BYTE>(200)), "200 items" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result, c.expected);

    // AppendFormat keeps the text already there and adds the formatted part behind it.
    f = "a";
    f.AppendFormat("%d%s", 1, "b");
    EXPECT_STREQ(f, "a1b");
    f.Format("%s+%s", f, f); // the arguments may be the string itself
    EXPECT_STREQ(f, "a1b+a1b");

    // Results of any length come out whole, around the room short results are first written in.
    for (const size_t n : { 250u, 253u, 254u, 255u, 1000u }) {
        // The brackets and the 7 add three characters, so the results are 253, 256, 257, 258 and
        // 1003 long.
        const std::string text(n, 'q');
        f.Format("<%s>%u", text.c_str(), 7u);
        EXPECT_EQ(std::string(f), "<" + text + ">7") << n;
        // The string is its own argument here, so its old text must stay readable while the
        // doubled result is built.
        f.AppendFormat("%s%%", f);
        EXPECT_EQ(std::string(f), "<" + text + ">7<" + text + ">7%") << n;
    }
}

// A conversion that does not fit its argument prints a question mark instead of reading the value
// as another type.
TEST(CStringTest, FormatMismatchPrintsQuestionMarkAndLogsOneLine)
{
    struct Case {
        std::function<void(CString&)> format;
        const char* expected;
    };
    // A refused conversion still uses up its argument: in "%s%n=%d" the %n takes &n, so the 7
    // reaches %d and the result is "a?=7". An unsupported letter, a missing argument, a lone % at
    // the end and an oversized width are all treated the same way.
    const Case cases[] = {
        { [](CString& s) { s.Format("<%s>", 5); }, "<?>" },
        { [](CString& s) { s.Format("%d and %d", 1); }, "1 and ?" },
        { [](CString& s) { s.Format("%n"); }, "?" },
        { [](CString& s) { int n = 0; s.Format("%s%n=%d", "a", &n, 7); }, "a?=7" },
        { [](CString& s) { s.Format("%d", 1.5); }, "?" },
        { [](CString& s) { s.Format("%f", 3); }, "?" },
        { [](CString& s) { s.Format("%s %d", 1, "x"); }, "? ?" },
        { [](CString& s) { s.Format("%ls", "wide?"); }, "?" },
        { [](CString& s) { s.Format("%*d", "w", 3); }, "?" },
        { [](CString& s) { s.Format("%y", 3); }, "?" },
        { [](CString& s) { s.Format("50%"); }, "50?" },
        { [](CString& s) { s.Format("%99999999999d", 1); }, "?" },
        { [](CString& s) { s.Format("%c", CString("c")); }, "?" },
    };
    for (const Case& c : cases) {
        CString s;
        testing::internal::CaptureStderr();
        c.format(s);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(s, c.expected);
        // One logged line is expected for each question mark, so "? ?" needs two. This works
        // because the expected texts contain no question mark of their own.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(c.expected, c.expected + strlen(c.expected), '?'))
            << log;
    }
}

// An insert without a format between exclamation marks expects a string, so the integer 2 prints
// as "?" for %2 but as 2 for %2!d!.
TEST(CStringTest, FormatMessageInserts)
{
    CString s;
    s.FormatMessage("%2 before %1, %2!d! twice; 100%% %3!-4s!|", "one", 2, CString("ab"));
    EXPECT_STREQ(s, "? before one, 2 twice; 100% ab  |");
    // %n becomes CR LF, and %0 ends the message, so "ignored" does not appear.
    s.FormatMessage("%1!5d!|%1!x!|line%nnext%0ignored", 255);
    EXPECT_STREQ(s, "  255|ff|line\r\nnext");
    // Only one argument is passed, so %3 has nothing to insert; the log must name the insert
    // concerned.
    testing::internal::CaptureStderr();
    s.FormatMessage("%1 and %3", "a");
    EXPECT_STREQ(s, "a and ?");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("%3"), std::string::npos);
}

// MAKEINTRESOURCE packs the number into a pointer, which the constructor must recognise as an id
// and not read as text. A failed LoadString empties the string, so the earlier text cannot be
// mistaken for a loaded one.
TEST(CStringTest, LoadsStringsByIdAndFromIntegerResources)
{
    CString s("stale");
    EXPECT_TRUE(s.LoadString(61858));
    EXPECT_STREQ(s, "%1 was not found.");
    EXPECT_STREQ(CString(MAKEINTRESOURCE(61858)), "%1 was not found.");
    EXPECT_FALSE(s.LoadString(1));
    EXPECT_STREQ(s, "");
    s.FormatMessage(61858U, "C:\\x.eds");
    EXPECT_STREQ(s, "C:\\x.eds was not found.");
}

// Each thread keeps adding and dropping references to the one shared buffer. A lost count would
// free it too early, and a write without a copy would change the text for everyone.
TEST(CStringTest, CopiesAcrossThreadsKeepCountsRight)
{
    const CString original("shared between threads");
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&original, &wrong, t] {
            std::vector<CString> mine;
            for (int i = 0; i < 2000; ++i) {
                mine.push_back(original);
                CString copy = mine.back();
                // Threads 0 to 6 write on every seventh round, each on a different one; thread 7
                // only copies, as i % 7 never reaches 7.
                if (i % 7 == t)
                    copy.SetAt(0, 'S'); // writes copy before they write
                // The comparison starts at 1 because the first character may just have been
                // changed by this thread.
                if (copy.Mid(1) != "hared between threads")
                    ++wrong;
                // Dropping 25 copies at a time mixes releases with the copies the other threads
                // are making.
                if (mine.size() > 50)
                    mine.erase(mine.begin(), mine.begin() + 25);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_STREQ(original, "shared between threads");
}

// Every kind of string assigned over every kind (empty, counted, shared, locked, lasting): the target reads the
// source's text, a lasting source is shared, and a write to the target afterwards leaves the source as it was.
TEST(CStringTest, AssignmentsBetweenEveryKindOfString)
{
    // The count is the exact length of the text, 13 characters.
    const CString lasting = AfxMakeLastingString("kept for good", 13);
    const std::vector<std::pair<const char*, std::function<CString()>>> kinds = {
        { "empty", [] { return CString(); } },
        { "counted", [] { return CString("counted text"); } },
        { "lasting", [&lasting] { return lasting; } },
    };
    for (const auto& [targetName, makeTarget] : kinds)
        for (const auto& [sourceName, makeSource] : kinds)
            for (const bool locked : { false, true }) {
                // Three targets, three sources and two lock states make 18 rounds; the trace names
                // the one that failed.
                SCOPED_TRACE(std::string(sourceName) + " over " + targetName + (locked ? " (locked)" : ""));
                CString source = makeSource();
                const CString sharer = source; // a counted source is shared with this one
                // Taken as a std::string, so the expected text does not depend on any CString
                // buffer.
                const std::string text = source.GetString();
                CString target = makeTarget();
                if (locked)
                    target.LockBuffer();
                target = source;
                EXPECT_STREQ(target, text.c_str());
                // The comparison is by text, and only the lasting source has this text. A locked
                // target is left out, as its buffer may not be shared.
                if (!locked && source == lasting) {
                    EXPECT_EQ(target.GetString(), lasting.GetString());
                }
                if (locked)
                    target.UnlockBuffer();
                // The write goes through a string that was moved into, so the buffer may have
                // passed from source to target to moved and must still be separated before the "+"
                // is added.
                CString moved;
                moved = std::move(target);
                moved += "+";
                EXPECT_STREQ(moved, (text + "+").c_str());
                EXPECT_STREQ(source, text.c_str());
                EXPECT_STREQ(sharer, text.c_str());
                EXPECT_STREQ(lasting, "kept for good");
            }
}

// A lasting string is kept once per text and shared by every copy; each way of writing a copy makes it a string of
// its own, so the kept text and its other copies never change, in one thread or many.
TEST(CStringTest, LastingStringsAreKeptOncePerTextAndNeverWritten)
{
    // The length belongs to the key: the same pointer with 7 gives "lasting", kept apart from the
    // full text. A null pointer gives an empty string whatever the length.
    const CString kept = AfxMakeLastingString("lasting text", 12);
    EXPECT_EQ(AfxMakeLastingString("lasting text", 12).GetString(), kept.GetString());
    EXPECT_NE(AfxMakeLastingString("lasting text", 7).GetString(), kept.GetString());
    EXPECT_STREQ(AfxMakeLastingString("lasting text", 7), "lasting");
    EXPECT_TRUE(AfxMakeLastingString("", 0).IsEmpty());
    EXPECT_TRUE(AfxMakeLastingString(nullptr, 3).IsEmpty());

    // Methods that hand out a writable pointer, GetBuffer, GetBufferSetLength and LockBuffer, have
    // to make the copy before returning, since the write then happens outside the class.
    const std::vector<std::function<void(CString&)>> writes = {
        [](CString& s) { s.SetAt(0, 'L'); },
        [](CString& s) { s += "!"; },
        [](CString& s) { s.MakeUpper(); },
        [](CString& s) { s.Replace('t', 'T'); },
        [](CString& s) { s.Delete(0, 3); },
        [](CString& s) { s.Insert(0, '>'); },
        [](CString& s) { s.TrimRight("xt"); },
        [](CString& s) { std::strcpy(s.GetBuffer(20), "overwritten"); s.ReleaseBuffer(); },
        [](CString& s) { s.GetBufferSetLength(2)[0] = 'Z'; s.ReleaseBuffer(); },
        [](CString& s) { s.LockBuffer()[0] = 'Q'; s.UnlockBuffer(); },
        [](CString& s) { s.FreeExtra(); s.Empty(); },
        [](CString& s) { s = "assigned"; },
    };
    for (size_t i = 0; i < writes.size(); ++i) {
        // One string is made by the copy constructor and one by assignment, as each could take
        // hold of the kept text in its own way.
        CString copy = kept;
        CString assigned;
        assigned = kept;
        EXPECT_EQ(copy.GetString(), kept.GetString()) << i;
        EXPECT_EQ(assigned.GetString(), kept.GetString()) << i;
        writes[i](copy);
        writes[i](assigned);
        EXPECT_NE(copy.GetString(), kept.GetString()) << i;
        EXPECT_STREQ(kept, "lasting text") << i;
        // Asks for the text anew, so a write that reached the stored entry would show up here as
        // well.
        EXPECT_STREQ(AfxMakeLastingString("lasting text", 12), "lasting text") << i;
    }

    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    // With t % 5 on the right, every thread writes on each fifth round, while the others look up
    // and read the same kept text.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                CString copy = AfxMakeLastingString("lasting text", 12);
                if (i % 5 == t % 5)
                    copy.SetAt(0, 'X');
                if (copy.Mid(1) != "asting text")
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_STREQ(kept, "lasting text");
}

// Texts that differ in one byte or in their length are kept apart, also when a thread was given them just before.
TEST(CStringTest, LastingStringsOfNearTextsStayApart)
{
    const std::string base = "abcdefghijklmnopqrstuvwx";
    // A separate pool is used next to the one behind AfxMakeLastingString, so both get the same
    // near texts.
    CLastingStringPool& pool = *new CLastingStringPool(1u << 16); // never destroyed, as its strings may be held
    for (size_t n = 1; n <= base.size(); ++n)
        for (size_t i = 0; i < n; ++i) {
            // The # does not occur in base, so near differs from it in exactly one byte, at each
            // place of each length from 1 to 24: 300 pairs in all.
            std::string near = base.substr(0, n);
            near[i] = '#';
            // The first round may add the texts, the second finds them already kept. Base and near
            // are asked for in turn, so the text given just before is often the near one.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(std::string(pool.Make(base.data(), static_cast<int>(n))), base.substr(0, n)) << n << " " << i;
                EXPECT_EQ(std::string(pool.Make(near.data(), static_cast<int>(n))), near) << n << " " << i;
                EXPECT_EQ(std::string(AfxMakeLastingString(near.data(), static_cast<int>(n))), near) << n << " " << i;
            }
        }
}

// Reading at the length, 3, is allowed and yields the terminator; 4 is the first index refused.
// EXPECT_DEATH runs the call in a child process and matches its error output, so the test itself
// goes on.
TEST(CStringDeathTest, IndexOutsideTheStringStops)
{
    CString s("abc");
    EXPECT_EQ(s.GetAt(3), '\0');
    EXPECT_DEATH(s.GetAt(4), "CString::GetAt: index 4");
    EXPECT_DEATH(s.SetAt(-1, 'x'), "CString::SetAt");
}

// 0x40000000 is about a thousand million characters, still a positive int. The exception is thrown
// as a pointer, so the handler must call Delete to release it.
TEST(CStringTest, HugeLengthThrowsMemoryException)
{
    bool thrown = false;
    try {
        CString huge(' ', 0x40000000);
    } catch (CMemoryException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

} // namespace

namespace {

// These rules differ from FormatMessage: "%%" stays as two signs, and % before anything but a
// digit is copied as it stands. The insert number is a single digit starting at 1, so %0 and a
// number above the count give "?".
TEST(AfxFormatTest, InsertsStringsByTheFrameworkRules)
{
    const LPCTSTR two[] = { "one", "two" };
    struct Case {
        const char* format;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        { "%1 and %2", 2, "one and two" },
        { "%2%1%2", 2, "twoonetwo" },
        { "%1 and %3", 2, "one and ?" },
        { "%0|%9", 2, "?|?" },
        { "100%% %1%", 1, "100%% one%" },
        { "%a %1x", 1, "%a onex" },
        { "", 2, "" },
    };
    for (const Case& c : cases) {
        CString s("stale");
        AfxFormatStrings(s, c.format, two, c.count);
        EXPECT_STREQ(s, c.expected) << c.format;
    }
    CString s;
    // The same helpers also take a string id. The loaded text has only %1, so the second argument
    // of AfxFormatString2 goes unused.
    AfxFormatString1(s, 61858, "Z:\\tmp\\a.eds");
    EXPECT_STREQ(s, "Z:\\tmp\\a.eds was not found.");
    AfxFormatString2(s, 61858, "first", "second");
    EXPECT_STREQ(s, "first was not found.");
    // Id 1 has no string, as LoadString showed above; the capture keeps anything logged out of the
    // test output, and the result must be empty, not the previous text.
    testing::internal::CaptureStderr();
    AfxFormatString1(s, 1, "x");
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(s, "");
}

// Fields count from 0. The return value tells an empty field from a missing one: "a,,c" at 1 gives
// TRUE and "", while an index past the last field, a negative one or a null source gives FALSE and
// clears the stale text. With '\0' as separator the whole string is field 0.
TEST(AfxFormatTest, ExtractsSubStrings)
{
    struct Case {
        const char* full;
        int index;
        char sep;
        BOOL ok;
        const char* expected;
    };
    const Case cases[] = {
        { "File\nOpen\nTip", 1, '\n', TRUE, "Open" },
        { "File\nOpen\nTip", 2, '\n', TRUE, "Tip" },
        { "File\nOpen\nTip", 3, '\n', FALSE, "" },
        { "a,,c", 1, ',', TRUE, "" },
        { "a,,c", -1, ',', FALSE, "" },
        { "abc", 0, '\0', TRUE, "abc" },
        { nullptr, 0, ',', FALSE, "" },
    };
    for (const Case& c : cases) {
        CString s("stale");
        EXPECT_EQ(AfxExtractSubString(s, c.full, c.index, c.sep), c.ok) << c.index;
        EXPECT_STREQ(s, c.expected) << c.index;
    }
}

} // namespace
