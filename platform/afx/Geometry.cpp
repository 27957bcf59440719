/*
 * Holds the longer CRect operations: moving individual edges, shifting to a position, ordering the
 * edges and scaling. Edge arithmetic goes through the wrapping Add and Sub.
 */
#include "afx/Geometry.h"

#include <utility>

using afx_detail::Add;
using afx_detail::Sub;

void CRect::InflateRect(int l, int t, int r, int b)
{
    left = Sub(left, l);
    top = Sub(top, t);
    right = Add(right, r);
    bottom = Add(bottom, b);
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    left = Add(left, l);
    top = Add(top, t);
    right = Sub(right, r);
    bottom = Sub(bottom, b);
}

void CRect::MoveToY(int y)
{
    // Height() reads top, so bottom must be set before top changes. Moving top 10, bottom 30 to 50
    // gives 70, then 50.
    bottom = Add(Height(), y);
    top = y;
}

void CRect::MoveToX(int x)
{
    right = Add(Width(), x);
    left = x;
}

void CRect::MoveToXY(int x, int y)
{
    MoveToX(x);
    MoveToY(y);
}

void CRect::NormalizeRect()
{
    // Width() and Height() are not negative afterwards, unless the difference itself wraps.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

namespace {

// MulDiv's rounding (half away from zero); a zero divisor gives -1 as Windows' MulDiv does.
int ScaleRounded(int value, int multiplier, int divisor)
{
    if (divisor == 0)
        return -1;
    const int64_t product = int64_t(value) * multiplier;
    const bool negative = (product < 0) != (divisor < 0);
    const int64_t magnitude = product < 0 ? -product : product;
    const int64_t divisorMagnitude = divisor < 0 ? -int64_t(divisor) : int64_t(divisor);
    // Adding half the divisor rounds the magnitude, and the sign returns afterwards: -7 * 1 / 2
    // gives (7 + 1) / 2 = 4, so -4.
    const int64_t quotient = (magnitude + divisorMagnitude / 2) / divisorMagnitude;
    const int64_t rounded = negative ? -quotient : quotient;
    return static_cast<int>(static_cast<uint32_t>(rounded));
}

} // namespace

CRect CRect::MulDiv(int nMultiplier, int nDivisor) const
{
    return CRect(ScaleRounded(left, nMultiplier, nDivisor), ScaleRounded(top, nMultiplier, nDivisor),
        ScaleRounded(right, nMultiplier, nDivisor), ScaleRounded(bottom, nMultiplier, nDivisor));
}
