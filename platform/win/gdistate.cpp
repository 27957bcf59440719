// The state a DC carries: colours, modes, text alignment, the mapping mode with its origins and extents, the
// current position.
#include "win/gdidc.h"

#include "win/errors.h"
#include "win/printerinternal.h" // printer DCs

#include <cstdlib>

using namespace win::gdi;

namespace {

// Sets one field and returns its previous value, or fail when the DC is stale.
template <class T, class U>
T Exchange(HDC dc, T DcState::*field, U value, T fail)
{
    // Holding the shared_ptr for the whole call keeps the context alive while its state is
    // touched, even if another owner lets go of it meanwhile.
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return fail;
    T previous = found->state.*field;
    // T is deduced from both the field and the fail value, so those two must agree in type, while
    // U may differ and is converted here. That is why callers cast constants such as GDI_ERROR to
    // the field's type.
    found->state.*field = static_cast<T>(value);
    return previous;
}

// Reads one field without changing it. A stored value equal to fail looks the same as a stale DC,
// so each caller passes the error value that its own Set call returns.
template <class T>
T Read(HDC dc, T DcState::*field, T fail)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    return found ? found->state.*field : fail;
}

// Serves the optional "previous value" parameters: a null target means the caller does not want
// the old value, and the call goes on.
template <class T>
void Out(T* target, const T& value)
{
    if (target)
        *target = value;
}

// Copies one field out; FALSE when the DC is stale or there is nowhere to copy it.
template <class T>
BOOL CopyOut(HDC dc, T* target, T DcState::*field)
{
    // Here a null target is a failure, unlike in Out, because handing the value over is the call's
    // whole purpose.
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !target)
        return FALSE;
    *target = found->state.*field;
    return TRUE;
}

// Moves a point of the state to next(old), the old one copied to previous.
template <class Next>
BOOL MovePoint(HDC dc, LPPOINT previous, POINT DcState::*field, Next next)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    // The old point has to be copied out before the next line overwrites it.
    Out(previous, found->state.*field);
    // next receives the old point, so one helper serves both kinds of call: the setters ignore the
    // argument and the Offset calls add to it.
    found->state.*field = next(found->state.*field);
    return TRUE;
}

// A mode the call accepts replaces the old one, which is returned; another fails with ERROR_INVALID_PARAMETER.
int ExchangeMode(HDC dc, int DcState::*field, int mode, bool accepted)
{
    // The mode is checked before the DC is looked up, so a bad mode leaves the state alone and
    // reports ERROR_INVALID_PARAMETER even for a stale DC.
    if (!accepted) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // 0 can stand for failure because the modes let through by the callers all start at 1.
    return Exchange(dc, field, mode, 0);
}

// MM_ISOTROPIC keeps one unit the same size both ways: the viewport extent shrinks to the smaller scale.
void FitIsotropic(DcState& s)
{
    // The zero tests protect the divisions below. In other modes the call does nothing, so callers
    // may run it without checking the mode first.
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    // Device pixels per logical unit along each axis, taken as magnitudes so that a flipped axis
    // still compares by size.
    const double sx = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
    const double sy = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
    // Only the axis with the larger scale is changed. With a window of 100 by 100 and a viewport
    // of 300 by 200 the scales are 3 and 2, so the viewport's cx becomes 100 * 2 = 200. Equal
    // scales leave both extents alone, and the cast drops any fraction.
    if (sx > sy)
        s.viewportExt.cx = static_cast<LONG>((s.viewportExt.cx < 0 ? -1 : 1) * std::abs(double(s.windowExt.cx)) * sy
            * (s.windowExt.cx < 0 ? -1 : 1));
    else if (sy > sx)
        s.viewportExt.cy = static_cast<LONG>((s.viewportExt.cy < 0 ? -1 : 1) * std::abs(double(s.windowExt.cy)) * sx
            * (s.windowExt.cy < 0 ? -1 : 1));
}

// Relies on the MM_* values from MM_LOMETRIC to MM_TWIPS being consecutive. MM_TEXT lies outside
// the range, so SetExtent tests for it separately.
bool FixedScale(int mode) { return mode >= MM_LOMETRIC && mode <= MM_TWIPS; }

} // namespace

// The colour is stored as given, with no check or conversion, and CLR_INVALID reports a stale DC.
COLORREF SetTextColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode)
{
    return ExchangeMode(dc, &DcState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC dc) { return Read(dc, &DcState::bkMode, 0); }

int SetROP2(HDC dc, int mode)
{
    // The R2_* codes run without gaps from R2_BLACK to R2_WHITE, so two comparisons cover them
    // all.
    return ExchangeMode(dc, &DcState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE);
}
int GetROP2(HDC dc) { return Read(dc, &DcState::rop2, 0); }

// Bits outside TA_MASK are dropped silently instead of failing the call, so GetTextAlign may
// return less than was set.
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DcState::textAlign, align & TA_MASK, static_cast<UINT>(GDI_ERROR)); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DcState::textAlign, static_cast<UINT>(GDI_ERROR)); }
// The extra spacing may be zero or negative, so neither can signal an error; the lowest int does.
// The value is kept in logical units and scaled only when text is measured.
int SetTextCharacterExtra(HDC dc, int extra) { return Exchange(dc, &DcState::charExtra, extra, static_cast<int>(0x80000000)); }
int GetTextCharacterExtra(HDC dc) { return Read(dc, &DcState::charExtra, static_cast<int>(0x80000000)); }

int SetGraphicsMode(HDC dc, int mode)
{
    // Text output reads this mode: lfOrientation counts only in GM_ADVANCED.
    return ExchangeMode(dc, &DcState::graphicsMode, mode, mode == GM_COMPATIBLE || mode == GM_ADVANCED);
}
int GetGraphicsMode(HDC dc) { return Read(dc, &DcState::graphicsMode, 0); }

int SetStretchBltMode(HDC dc, int mode)
{
    return ExchangeMode(dc, &DcState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &DcState::stretchMode, 0); }

int SetPolyFillMode(HDC dc, int mode)
{
    return ExchangeMode(dc, &DcState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC dc) { return Read(dc, &DcState::polyFillMode, 0); }

int SetArcDirection(HDC dc, int direction)
{
    const bool accepted = direction == AD_COUNTERCLOCKWISE || direction == AD_CLOCKWISE;
    return ExchangeMode(dc, &DcState::arcDirection, direction, accepted);
}
int GetArcDirection(HDC dc) { return Read(dc, &DcState::arcDirection, 0); }

COLORREF SetDCBrushColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::dcBrushColor, color, CLR_INVALID); }
COLORREF GetDCBrushColor(HDC dc) { return Read(dc, &DcState::dcBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::dcPenColor, color, CLR_INVALID); }
COLORREF GetDCPenColor(HDC dc) { return Read(dc, &DcState::dcPenColor, CLR_INVALID); }

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    // The origin is stored and returned exactly as passed; no mapping is applied to it here.
    Out(previous, found->state.brushOrg);
    found->state.brushOrg = POINT { x, y };
    return TRUE;
}

BOOL GetBrushOrgEx(HDC dc, LPPOINT origin)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !origin)
        return FALSE;
    *origin = found->state.brushOrg;
    return TRUE;
}

int SetMapMode(HDC dc, int mode)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return 0;
    // Checked before anything is written, so a refused mode leaves both the old mode and its
    // extents in place.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DcState& s = found->state;
    const int previous = s.mapMode;
    // The mode must be stored before the switch, because FitIsotropic looks at s.mapMode to decide
    // whether it applies.
    s.mapMode = mode;
    // Units of the fixed modes at the device's pixels an inch (96, printers their own), y growing upwards.
    const SIZE ppi = win::printer::Resolution(dc); // printer DCs
    // The viewport extent is one inch in device pixels, to be set against one inch in logical
    // units. The negative cy is what turns the y axis upwards.
    const SIZE fixed { ppi.cx, -ppi.cy };
    switch (mode) {
    case MM_TEXT: s.windowExt = { 1, 1 }; s.viewportExt = { 1, 1 }; break;
    // 254 tenths of a millimetre make an inch, so at 96 pixels an inch 100 units come to 100 * 96
    // / 254, about 38 pixels.
    case MM_LOMETRIC: s.windowExt = { 254, 254 }; s.viewportExt = fixed; break;
    case MM_HIMETRIC: s.windowExt = { 2540, 2540 }; s.viewportExt = fixed; break;
    case MM_LOENGLISH: s.windowExt = { 100, 100 }; s.viewportExt = fixed; break;
    case MM_HIENGLISH: s.windowExt = { 1000, 1000 }; s.viewportExt = fixed; break;
    // 1440 units an inch, so at 96 pixels an inch 15 units make one pixel.
    case MM_TWIPS: s.windowExt = { 1440, 1440 }; s.viewportExt = fixed; break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Entering a free mode from a fixed one keeps that mode's scale, as Windows does.
        if (previous == MM_TEXT) {
            // Coming from MM_TEXT the scale starts at one unit a pixel; after any other mode the
            // extents already in the state stay.
            s.windowExt = { 1, 1 };
            s.viewportExt = { 1, 1 };
        }
        // Acts for MM_ISOTROPIC only. Extents kept from an earlier mode may scale the axes
        // differently, and this evens them out before the mode is used.
        FitIsotropic(s);
        break;
    default: break;
    }
    return previous;
}
int GetMapMode(HDC dc) { return Read(dc, &DcState::mapMode, 0); }

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    // An absolute move: the lambda ignores the old point, which MovePoint still hands to previous.
    return MovePoint(dc, previous, &DcState::windowOrg, [x, y](POINT) { return POINT { x, y }; });
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return CopyOut(dc, origin, &DcState::windowOrg); }

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return MovePoint(dc, previous, &DcState::viewportOrg, [x, y](POINT) { return POINT { x, y }; });
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return CopyOut(dc, origin, &DcState::viewportOrg); }

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    // A relative move in logical units, added to the origin now in the state.
    return MovePoint(dc, previous, &DcState::windowOrg, [dx, dy](POINT p) { return POINT { p.x + dx, p.y + dy }; });
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return MovePoint(dc, previous, &DcState::viewportOrg, [dx, dy](POINT p) { return POINT { p.x + dx, p.y + dy }; });
}

namespace {

BOOL SetExtent(HDC dc, int x, int y, LPSIZE previous, SIZE DcState::*field)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    DcState& s = found->state;
    // Written before the checks below, so the caller gets the old extent even when the mode is
    // fixed or the new extent is refused.
    Out(previous, s.*field);
    // Extents mean nothing in the fixed modes; the call succeeds and changes nothing.
    if (s.mapMode == MM_TEXT || FixedScale(s.mapMode))
        return TRUE;
    // Keeps zeros out of the extents, since the window extent is a divisor when scales are worked
    // out.
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    s.*field = SIZE { x, y };
    // Either extent can upset the balance, so both setters refit. In MM_ISOTROPIC the viewport
    // read back may therefore be smaller than the one set, and a later change of the window extent
    // starts from the shrunken one.
    FitIsotropic(s);
    return TRUE;
}

BOOL ScaleExtent(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous, SIZE DcState::*field)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    // Refused before the division below; previous is not written in this case.
    if (xDenom == 0 || yDenom == 0)
        return FALSE;
    const SIZE old = found->state.*field;
    // The product is formed in 64 bits so that a large numerator does not overflow before the
    // division, which truncates: 2540 * 1 / 3 gives 846. A result of 0, such as 1 * 1 / 2, is then
    // refused by SetExtent in the free modes, while the fixed modes succeed unchanged.
    return SetExtent(dc, static_cast<int>(static_cast<long long>(old.cx) * xNum / xDenom),
        static_cast<int>(static_cast<long long>(old.cy) * yNum / yDenom), previous, field);
}

} // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) { return SetExtent(dc, x, y, previous, &DcState::windowExt); }
BOOL GetWindowExtEx(HDC dc, LPSIZE extent) { return CopyOut(dc, extent, &DcState::windowExt); }
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous) { return SetExtent(dc, x, y, previous, &DcState::viewportExt); }
BOOL GetViewportExtEx(HDC dc, LPSIZE extent) { return CopyOut(dc, extent, &DcState::viewportExt); }
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous)
{
    return ScaleExtent(dc, xNum, xDenom, yNum, yDenom, previous, &DcState::viewportExt);
}
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous)
{
    return ScaleExtent(dc, xNum, xDenom, yNum, yDenom, previous, &DcState::windowExt);
}

namespace {

// Maps count points in place; FALSE when the DC is stale or points is missing.
template <class Map>
BOOL MapPoints(HDC dc, LPPOINT points, int count, Map map)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || (count > 0 && !points))
        return FALSE;
    // A count of zero or less skips the loop and still succeeds, even with a null array.
    for (int i = 0; i < count; ++i)
        points[i] = map(*found, points[i]);
    return TRUE;
}

} // namespace

BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    return MapPoints(dc, points, count, [](const DeviceContext& d, POINT p) { return d.ToDevice(p.x, p.y); });
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    return MapPoints(dc, points, count, [](const DeviceContext& d, POINT p) { return d.ToLogical(p.x, p.y); });
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    // The position is kept in logical units, so changing the mapping mode afterwards also changes
    // which device point it means.
    return MovePoint(dc, previous, &DcState::position, [x, y](POINT) { return POINT { x, y }; });
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) { return CopyOut(dc, position, &DcState::position); }
