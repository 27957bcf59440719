/*
 * Checks how a grid cell keeps its properties behind a mask of set bits, and what its getters
 * answer while a bit is clear. Setters store values and switch mask bits; some getters compute
 * their answer, so a number cell formats its value as text and a text cell parses its text as a
 * number, both by the user locale. Later tests take cells through type conversion, merging and
 * copying, release of owned data and the default sort order. Where a test needs a certain locale,
 * it makes a UserLocale object before the cell is read.
 */
#include "GridTestSupport.h"

#include <clocale>
#include <cstring>
#include <string>

namespace {

using gridtest::UserLocale;

// A std::string must not be built from a null pointer, so a cell without text gives "(null)",
// which also tells it apart from an empty text in a failed check.
std::string Text(CGridCell& cell)
{
    LPCTSTR text = cell.GetText();
    return text ? text : "(null)";
}

TEST(GridCellTest, MaskSemanticsOfTheSettersAndTheSubstitutesOfTheGetters)
{
    CGridCell cell;
    EXPECT_EQ(cell.GetPropertyMask(), 0x8008788u);
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_EQ(cell.GetDataType(), GCT_TEXT);
    EXPECT_EQ(cell.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cell.GetHighlightBackColor(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(cell.GetHeadingStyle(), 16);
    int origin = 7;
    // While the join bit is clear, GetJoin returns 1 and leaves the caller's variable alone, so
    // origin keeps its 7. Null is accepted for the results not wanted.
    EXPECT_EQ(cell.GetJoin(&origin, nullptr, nullptr), 1);
    EXPECT_EQ(origin, 7);

    // The user value and cell type index hold -1 while their getters answer 0.
    EXPECT_EQ(cell.GetUserValue(), 0);
    EXPECT_EQ(cell.GetCellTypeIndex(), 0);
    // Setting the bits by hand, without the setters, uncovers the stored defaults: the getters
    // stop substituting 0 and hand out the -1 in the fields. GetJoin now returns 0 and fills its
    // arguments.
    cell.SetPropertyMask(GCP_USERVALUE | GCP_CELLTYPE | GCP_JOIN);
    EXPECT_EQ(cell.GetUserValue(), -1);
    EXPECT_EQ(cell.GetCellTypeIndex(), -1);
    int columns = 0, rows = 0;
    EXPECT_EQ(cell.GetJoin(&origin, &columns, &rows), 0);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(columns, -1);
    EXPECT_EQ(rows, -1);

    // An empty text clears the text bit and leaves the data-type bit as it was.
    cell.SetPropertyMask(0);
    cell.SetText("");
    EXPECT_EQ(cell.GetPropertyMask(), 0u);
    EXPECT_EQ(cell.GetText(), nullptr);
    EXPECT_FALSE(cell.IsPropertySet(GCP_TEXT));
    cell.SetText("abc");
    EXPECT_EQ(cell.GetPropertyMask(), static_cast<DWORD>(GCP_TEXT | GCP_DATATYPE));
    EXPECT_EQ(cell.GetTextLength(), 3);
    cell.SetNumber(4);
    cell.SetText("");
    // An empty text still ends the number state: after SetNumber(4) the type reads as text again
    // and the length is 0.
    EXPECT_EQ(cell.GetDataType(), GCT_TEXT);
    EXPECT_EQ(cell.GetTextLength(), 0);

    CBitmap bitmap;
    cell.SetBitmap(&bitmap);
    EXPECT_TRUE(cell.IsPropertySet(GCP_BITMAP));
    cell.SetBitmap(nullptr);
    EXPECT_FALSE(cell.IsPropertySet(GCP_BITMAP));
    EXPECT_EQ(cell.GetBitmap(), nullptr);
    // Unlike a null bitmap, which clears its bit, a null font counts as set.
    cell.SetFont(nullptr);
    EXPECT_TRUE(cell.IsPropertySet(GCP_FONT));
    EXPECT_EQ(cell.GetFont(), nullptr);

    cell.SetReadOnly(5);
    EXPECT_EQ(cell.GetReadOnly(), 1);
    CString label = "kept";
    // The return value tells the cases apart: 1 means no label is set and the target keeps its
    // content, 0 means the label was copied, even an empty one that overwrites "kept".
    EXPECT_EQ(cell.CopyLabelTo(label), 1);
    EXPECT_EQ(label, "kept");
    cell.SetLabelText("");
    EXPECT_TRUE(cell.IsPropertySet(GCP_LABEL));
    EXPECT_EQ(cell.CopyLabelTo(label), 0);
    EXPECT_EQ(label, "");
    EXPECT_EQ(cell.GetAlignment(), 0) << "unset after the mask was cleared";
}

TEST(GridCellTest, NumberOfATextCellIsItsTextParsedInTheUserLocale)
{
    struct Case {
        const char* text;
        double number;
    };
    // Grouping marks, a currency sign, leading blanks and an exponent are accepted, and parsing
    // ends at the first character that does not fit: "  -7x" gives -7. Text with no number at its
    // start gives 0.
    const Case cases[] = {
        { "12.5", 12.5 }, { "1,234.5", 1234.5 }, { "$3", 3 }, { "  -7x", -7 }, { "abc", 0 }, { "1e3", 1000 },
    };
    // The host's C locale must not matter: switch it to a comma locale where one is installed.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        CGridCell cell;
        cell.SetText(c.text);
        EXPECT_EQ(cell.GetNumber(), c.number) << c.text;
    }
    // The C locale belongs to the whole process, so it is put back before later tests run. The
    // checks above do not leave the function on failure, so this line is still reached.
    std::setlocale(LC_NUMERIC, "C");
    CGridCell none;
    EXPECT_EQ(none.GetNumber(), 0);
}

TEST(GridCellTest, NumberTextIsFormattedOnEveryGetText)
{
    struct Case {
        double value;
        int decimals; // -1: the property is not set
        bool plain;
        LCID locale;
        const char* expected;
    };
    // The plain form drops the grouping and the leading zero of 0.5 but keeps it in -0.25.
    // Decimals are held between 0 and 15: 400 gives fifteen places, and -3 gives none, turning
    // 2.25 into "2".
    const Case cases[] = {
        { 0, -1, false, 0x0409, "0" },
        { 0, -1, true, 0x0409, "0" },
        { 0.5, -1, true, 0x0409, ".5" },
        { 0.5, -1, false, 0x0409, "0.5" },
        { 10, -1, true, 0x0409, "10" },
        { 10, -1, false, 0x0409, "10" },
        { -0.25, -1, true, 0x0409, "-0.25" },
        { 1234.5, 2, false, 0x0409, "1,234.50" },
        { 1234.5, 2, false, gridtest::kCommaLocale, "1.234,50" },
        { 1234.5, -1, true, 0x0409, "1234.5" },
        { 1234.5, -1, false, gridtest::kCommaLocale, "1.234,5" },
        { 1.5, 400, true, 0x0409, "1.500000000000000" },
        { 2.25, -3, false, 0x0409, "2" },
        { 1234567.125, 0, false, 0x0409, "1,234,567" },
    };
    for (const Case& c : cases) {
        UserLocale locale(c.locale);
        CGridCell cell;
        cell.SetNumber(c.value);
        if (c.decimals != -1)
            cell.SetDecimals(c.decimals);
        if (c.plain)
            cell.SetPropertyMask(cell.GetPropertyMask() | GCP_PLAINNUMBER);
        EXPECT_EQ(Text(cell), c.expected) << c.value << " decimals " << c.decimals;
        EXPECT_EQ(cell.GetNumber(), c.value) << "the value itself is unchanged";
        // Zero is left out because doubling it gives the same text, which would fail the
        // inequality.
        if (c.value != 0) {
            cell.SetNumber(c.value * 2);
            EXPECT_NE(Text(cell), c.expected) << "the text follows the value " << c.value * 2;
        }
    }
}

TEST(GridCellTest, NegativeNumbersTakeTheLocalesNegativeOrder)
{
    const char* expected[] = { "(0.25)", "-0.25", "- 0.25", "0.25-", "0.25 -" };
    // The order serves both as the locale's setting and as the index into the expected texts, so
    // the two must stay in step.
    for (UINT order = 0; order <= 4; ++order) {
        win::NumberLocale custom;
        custom.negativeOrder = order;
        UserLocale locale(custom);
        CGridCell cell;
        cell.SetNumber(-0.25);
        EXPECT_EQ(Text(cell), expected[order]) << order;
    }
}

TEST(GridCellTest, HugeNumbersAndDecimalsDoNotOverflowTheText)
{
    CGridCell cell;
    cell.SetNumber(1e300);
    // 301 digits take (301 - 1) / 3 = 100 separators, the first group being a single digit. The
    // digits after the 1 are not all zero because the text shows the exact value of the nearest
    // double.
    const std::string grouped = Text(cell);
    // 301 digits in groups of three, nothing cut off.
    EXPECT_EQ(grouped.size(), 301u + 100u);
    EXPECT_EQ(grouped.rfind("1,000,000,000,000,000,052,504,760,255", 0), 0u) << grouped;
    cell.SetPropertyMask(cell.GetPropertyMask() | GCP_PLAINNUMBER);
    EXPECT_EQ(Text(cell).size(), 301u);

    cell.SetNumber(-1.7976931348623157e308);
    cell.SetDecimals(400);
    // Sign, 309 digits, decimal point and 15 places make 326 characters, as the 400 decimals are
    // cut to 15. Grouping adds (309 - 1) / 3 = 102 separators, rounded down, for 428 in all.
    EXPECT_EQ(Text(cell).size(), 1u + 309u + 1u + 15u);
    cell.SetPropertyMask(cell.GetPropertyMask() & ~GCP_PLAINNUMBER);
    EXPECT_EQ(Text(cell).size(), 1u + 309u + 102u + 1u + 15u);
}

TEST(GridCellTest, DataTypeConversions)
{
    {
        UserLocale comma(gridtest::kCommaLocale);
        CGridCell cell;
        cell.SetText("12,5");
        cell.SetDataType(GCT_NUMBER);
        EXPECT_EQ(cell.GetNumber(), 12.5);
        // GetTextLength measures the stored text, not the formatted one: it is 0 here although
        // GetText builds "12,5" from the number.
        EXPECT_EQ(cell.GetTextLength(), 0) << "the stored text is emptied";
        EXPECT_EQ(Text(cell), "12,5");
        EXPECT_TRUE(cell.IsPropertySet(GCP_TEXT));
    }

    CGridCell currency;
    currency.SetNumber(1234.5);
    currency.SetDataType(GCT_CURRENCY);
    // Currency text has two decimals and no grouping, unlike the grouped text of a number cell.
    EXPECT_EQ(Text(currency), "1234.50");
    EXPECT_EQ(currency.GetNumber(), 1234.5);

    struct Case {
        const char* text;
        short type;
        double number;
    };
    // A date becomes its day count from 30 December 1899, so 12/31/2024 is 45657. Text that is no
    // date gives 0 and a year past 9999 gives -1. Currency keeps four decimals, and an amount
    // beyond its range gives 0.
    const Case cases[] = {
        { "12/31/2024", GCT_DATETIME, 45657 },
        { "x", GCT_DATETIME, 0 },
        { "1/1/10000", GCT_DATETIME, -1 },
        { "$1,234.56", GCT_CURRENCY, 1234.56 },
        { "-$0.0001", GCT_CURRENCY, -0.0001 },
        { "abc", GCT_CURRENCY, 0 },
        { "99999999999999999999", GCT_CURRENCY, 0 },
        { "7.5", 3, 7.5 }, // no conversion: the text is parsed when asked
    };
    for (const Case& c : cases) {
        CGridCell cell;
        cell.SetText(c.text);
        // The type has to be set after the text, because SetText makes the cell a text cell again.
        cell.SetDataType(c.type);
        EXPECT_EQ(cell.GetDataType(), c.type) << c.text;
        EXPECT_EQ(cell.GetNumber(), c.number) << c.text;
        EXPECT_EQ(Text(cell), c.text) << "the text is kept";
    }

    // The same type again does nothing; no text, nothing to convert.
    CGridCell number;
    number.SetNumber(3);
    number.SetDataType(GCT_NUMBER);
    EXPECT_EQ(number.GetNumber(), 3);
    CGridCell empty;
    empty.SetDataType(GCT_NUMBER);
    EXPECT_EQ(empty.GetDataType(), GCT_NUMBER);
    EXPECT_EQ(empty.GetText(), nullptr);
}

// Counts its own destruction in the caller's variable, which must outlive the object. This lets a
// test tell whether a cell deleted the object or just let go of it.
class CountedObject : public CObject {
public:
    explicit CountedObject(int* destroyed) : m_destroyed(destroyed) { }
    ~CountedObject() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(GridCellTest, MergeCopiesOnlySetPropertiesAndTheCopiesReplaceTheMask)
{
    CGridCell column;
    column.SetPropertyMask(0);
    column.SetBackColor(RGB(1, 2, 3));
    column.SetAlignment(4);
    CGridCell stored;
    stored.SetPropertyMask(0);
    stored.SetText("over");

    CGridCell effective;
    // The mask is emptied first because a new cell already has bits set, which would mix with the
    // merged ones. The data-type bit expected below comes from SetText on the stored cell.
    effective.SetPropertyMask(0);
    effective.MergeFrom(column);
    effective.MergeFrom(stored);
    EXPECT_EQ(effective.GetPropertyMask(), static_cast<DWORD>(GCP_BACKCOLOR | GCP_ALIGNMENT | GCP_TEXT | GCP_DATATYPE));
    EXPECT_EQ(effective.GetBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(Text(effective), "over");

    CGridCell copy;
    stored.CopyTo(copy);
    EXPECT_EQ(copy.GetPropertyMask(), stored.GetPropertyMask());
    // AssignFrom replaces where MergeFrom adds: the text that came with CopyTo is gone, since the
    // column has none.
    copy.AssignFrom(column);
    EXPECT_EQ(copy.GetPropertyMask(), column.GetPropertyMask());
    EXPECT_EQ(copy.GetBackColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy.GetText(), nullptr);

    // A source with mask 0: only the themed flag and the attached object change, and both data blocks go.
    int destroyed = 0;
    CountedObject object(&destroyed);
    BYTE block[4] = {};
    CGridCell target;
    target.SetText("kept");
    target.SetDataBlock(block, 4);
    target.SetAttachedObject(&object);
    CGridCell source;
    source.SetDataBlock(block, 4);
    source.SetPropertyMask(0);
    source.SetThemed(0);
    const DWORD before = target.GetPropertyMask();
    // The merge clears the block pointer in the source as well, so the source does not come out
    // unchanged. The object and the block live on the stack here, so the cells must drop them
    // without deleting; the count staying 0 confirms it for the object.
    target.MergeFrom(source);
    EXPECT_EQ(target.GetPropertyMask(), before);
    EXPECT_EQ(Text(target), "kept");
    EXPECT_EQ(target.GetThemed(), 0);
    EXPECT_EQ(target.GetAttachedObject(), nullptr);
    EXPECT_EQ(target.GetDataBlock(), nullptr);
    EXPECT_EQ(source.GetDataBlock(), nullptr);
    EXPECT_EQ(destroyed, 0);

    // The stored cell's own data goes with ReleaseOwnedData.
    CGridCell owner;
    // ReleaseOwnedData deletes the attached object, so this one comes from new, unlike the stack
    // object above. The count goes from 0 to 1, and the block's pointer, length and mask bit are
    // cleared together.
    owner.SetAttachedObject(new CountedObject(&destroyed));
    owner.SetDataBlock(new BYTE[8], 8);
    owner.ReleaseOwnedData();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owner.GetDataBlock(), nullptr);
    EXPECT_EQ(owner.GetDataBlockLength(), 0);
    EXPECT_FALSE(owner.IsPropertySet(GCP_DATABLOCK));
}

TEST(GridCellTest, DefaultSortComparison)
{
    CGridCell a, b, number1, number2, empty;
    a.SetText("a");
    b.SetText("b");
    number1.SetNumber(10);
    number2.SetNumber(9);
    CGridCell high;
    high.SetText("\xC3\xA9"); // sorts after ASCII as unsigned bytes
    struct Case {
        CGridCell* x;
        CGridCell* y;
        int flags;
        int expected;
    };
    // Empty and null cells sort after filled ones, and two nulls are equal. Flag 2 turns the
    // result round, empty cells included, so they then come first. The last pair compares byte
    // 0xC3 (195) with 'b' (98); as signed chars 0xC3 would be -61 and sort first.
    const Case cases[] = {
        { &a, &b, 0, -1 }, { &b, &a, 0, 1 }, { &a, &a, 0, 0 }, { &a, &b, 2, 1 },
        { &number1, &number2, 0, 1 }, // by value, not "10" < "9"
        { &empty, &a, 0, 1 }, { &a, &empty, 0, -1 }, { &empty, &a, 2, -1 },
        { nullptr, &a, 0, 1 }, { &a, nullptr, 0, -1 }, { nullptr, nullptr, 0, 0 },
        { &high, &b, 0, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGridDataSourceHost::DefaultSortEvaluate(c.x, c.y, c.flags), c.expected);
}

} // namespace
