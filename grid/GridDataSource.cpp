/*
 * Orders two cells for a sort in three ways, by value or by text, with the rule taken from the
 * first cell's type.
 */
#include "grid/GridDataSource.h"

#include "grid/GridCell.h"

#include <utility>

int CGridDataSourceHost::DefaultSortEvaluate(CGridCell* a, CGridCell* b, int flags)
{
    // Swapping the cells reverses the whole order, null cells included: they come last in an
    // ascending sort and first in a descending one.
    if (flags & 2)
        std::swap(a, b);
    if (a == nullptr)
        return b ? 1 : 0;
    if (b == nullptr)
        return -1;
    const short type = a->GetDataType();
    if (type == GCT_NUMBER || type == 3 || type == GCT_CURRENCY) {
        const double x = a->GetNumber();
        const double y = b->GetNumber();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a->GetText());
    if (x == nullptr)
        return 1;
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b->GetText());
    if (y == nullptr)
        return -1;
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y ? -1 : *x > *y ? 1 : 0;
}
