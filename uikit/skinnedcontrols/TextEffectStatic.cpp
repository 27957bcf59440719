/*
 * Draws a static control's text, optionally rotated, extruded and outlined, into a bitmap and can
 * scroll that bitmap from a worker thread. Setters that change the text's look store their value
 * and send a registered message; its handler runs on the window's thread, renders the bitmap,
 * places it and redraws. OnPaint copies the bitmap at the current centre and adds a second copy
 * where the text wraps round. The scroll thread moves the centre and asks for redraws, so both
 * threads take m_pRenderLock for it. That thread has to end before the members it uses are
 * deleted.
 */
#include "afx/afx.h"

#include "uikit/skinnedcontrols/TextEffectStatic.h"

#include "afx/Dc.h"
#include "uikit/skins/BitmapDC.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

const UINT g_uiPrepareBitmapMessage = ::RegisterWindowMessage("_UIPREPARE_BITMAP_");

namespace {

// RGB leaves the top byte zero, so no RGB colour equals this value. With it, the drawing surface
// goes out with WM_ERASEBKGND instead of being filled with a colour.
constexpr COLORREF kNoBackground = 0xFFFFFFFF;
constexpr int kAdvancedMode = 2; // GM_ADVANCED: the angle comes from the orientation
constexpr double kRadiansPerDegree = 0.017453292222222222;
constexpr double kPi = 3.1415926535;
// The text keeps this far from the image's left and right edges.
constexpr int kTextMarginX = 2;

// The nearest colour with each channel halved: the extrusion's shadow copies.
COLORREF Halved(COLORREF color)
{
    return RGB(GetRValue(color) / 2, GetGValue(color) / 2, GetBValue(color) / 2);
}

// The layer's DCs all hold true colour, so the nearest colour a DC can show is the colour itself.
COLORREF Nearest(COLORREF color) { return color & 0x00FFFFFF; }

// Half a unit away from zero, then truncated toward zero.
int RoundedOffset(double value) { return static_cast<int>(value > 0 ? value - 0.5 : value + 0.5); }

// A text position as a pixel, truncated toward zero; positions far outside any control are held at a bound.
int Pixel(double value)
{
    // Converting a double that does not fit an int is undefined, so the value is clamped first;
    // the bound also leaves room to add image sizes without overflow.
    constexpr double limit = 1 << 27;
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// The byte offset where each character of UTF-8 text starts, and the text's length in bytes at the end.
std::vector<int> CharacterStarts(const CString& text)
{
    // The result has one entry more than there are characters: "ab" gives 0, 1, 2 and an empty
    // text gives 0 alone.
    std::vector<int> starts;
    const char* begin = text;
    for (const char* p = begin; *p; p = ::CharNext(p))
        starts.push_back(static_cast<int>(p - begin));
    starts.push_back(text.GetLength());
    return starts;
}

std::atomic<int> g_runningScrollThreads { 0 };

} // namespace

BEGIN_MESSAGE_MAP(CTextEffectStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_MESSAGE(WM_DISPLAYCHANGE, &CTextEffectStatic::OnDisplayChange)
    ON_REGISTERED_MESSAGE(g_uiPrepareBitmapMessage, &CTextEffectStatic::OnPrepareBitmap)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CTextEffectStatic, CStatic)

CTextEffectStatic::CTextEffectStatic(int nDepth, int nGraphicsMode, int nHorzAlign, int nVertAlign)
    : m_nHorzAlign(nHorzAlign)
    , m_nVertAlign(nVertAlign)
    , m_crHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT))
    , m_crShadow(::GetSysColor(COLOR_BTNSHADOW))
    , m_crBackground(::GetSysColor(COLOR_WINDOW))
    , m_nDepth(nDepth)
    , m_crText(::GetSysColor(COLOR_WINDOWTEXT))
    , m_nGraphicsMode(nGraphicsMode)
    , m_pStopEvent(new CEvent(FALSE, TRUE))
    , m_pRenderLock(new CCriticalSection)
    , m_pFont(new CFont)
{
    ::GetObject(::GetStockObject(ANSI_VAR_FONT), sizeof m_logFont, &m_logFont);
    m_pFont->CreateFontIndirect(&m_logFont);
}

CTextEffectStatic::~CTextEffectStatic()
{
    // WM_DESTROY has stopped the thread; an object deleted with its window still alive stops it here, since the
    // thread uses the members deleted below.
    if (m_pScrollThread)
        RestartScrollThread(FALSE);
    m_pFont->DeleteObject();
    delete m_pFont;
    delete m_pRenderLock;
    delete m_pStopEvent;
    delete m_pImage;
}

double CTextEffectStatic::Angle() const
{
    // The font stores tenths of a degree, and the integer division drops the fraction: 455 counts
    // as 45 degrees.
    const LONG tenths = m_nGraphicsMode == kAdvancedMode ? m_logFont.lfOrientation : m_logFont.lfEscapement;
    return (tenths / 10) * kRadiansPerDegree;
}

BOOL CTextEffectStatic::SetHorzAlignment(int nAlign, BOOL bRedraw)
{
    return SetAlignment(m_nHorzAlign, nAlign, 0, bRedraw);
}

BOOL CTextEffectStatic::SetVertAlignment(int nAlign, BOOL bRedraw)
{
    return SetAlignment(m_nVertAlign, nAlign, 3, bRedraw);
}

// Serves both alignments through the member passed in. Horizontal values run from 0 to 2 (left,
// centre, right) and vertical ones from 3 to 5 (top, middle, bottom); anything else is refused
// without a change. The position is computed here as well, because RebuildImage does nothing when
// bRedraw is FALSE.
BOOL CTextEffectStatic::SetAlignment(int& member, int nAlign, int first, BOOL bRedraw)
{
    if (nAlign < first || nAlign > first + 2)
        return FALSE;
    member = nAlign;
    ComputeTextPosition();
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::SetBkColor(COLORREF color, BOOL bRedraw)
{
    m_crBackground = color;
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::SetTextColor(COLORREF color, BOOL bRedraw)
{
    m_crText = color;
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::SetText(LPCTSTR lpszText, BOOL bRedraw)
{
    m_strText = lpszText ? lpszText : "";
    // m_strText keeps the whole text, while ShortenText cuts m_strDisplayed, so both are set again
    // here.
    m_strDisplayed = m_strText;
    m_bPaintTimed = FALSE;
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::SetCharSet(BYTE nCharSet, BOOL bRedraw)
{
    m_logFont.lfCharSet = nCharSet;
    if (!RecreateFont())
        return FALSE;
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::SetFaceName(LPCTSTR lpszFaceName, BOOL bRedraw)
{
    // The description holds 31 bytes and a terminating zero; a longer name is refused whole, never cut.
    if (!lpszFaceName || std::strlen(lpszFaceName) >= LF_FACESIZE)
        return FALSE;
    std::memset(m_logFont.lfFaceName, 0, sizeof m_logFont.lfFaceName);
    std::strcpy(m_logFont.lfFaceName, lpszFaceName);
    if (!RecreateFont())
        return FALSE;
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !m_pFont->GetSafeHandle())
        return FALSE;
    return m_pFont->GetLogFont(pLogFont) != 0;
}

BOOL CTextEffectStatic::SetLogFont(const LOGFONT& logFont, BOOL bRedraw)
{
    // The description is tried on a temporary font first, so one that GDI refuses leaves m_logFont
    // and the current font as they were.
    CFont probe;
    if (!probe.CreateFontIndirect(&logFont))
        return FALSE;
    LOGFONT normalised {};
    if (!probe.GetLogFont(&normalised))
        return FALSE;
    m_logFont = normalised;
    if (!RecreateFont())
        return FALSE;
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::RecreateFont()
{
    if (m_pFont->GetSafeHandle())
        m_pFont->DeleteObject();
    return m_pFont->CreateFontIndirect(&m_logFont);
}

// SendMessage returns only after OnPrepareBitmap has run on the window's thread, also when the
// scroll thread calls this. The window's thread must therefore keep answering sent messages while
// it waits for the scroll thread. The result is FALSE if rendering failed.
BOOL CTextEffectStatic::RebuildImage(BOOL bRedraw)
{
    return static_cast<BOOL>(SendMessage(g_uiPrepareBitmapMessage, static_cast<WPARAM>(bRedraw)));
}

void CTextEffectStatic::ComputeTextPosition()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    // The centre is stored, not the corner. For an image 61 wide in a control 200 wide, x is 30,
    // 100 or 169; OnPaint takes off 30 again, so the right-aligned image covers pixels 139 to 199.
    m_centre.x = m_nHorzAlign == 0 ? m_szImage.cx / 2 : m_nHorzAlign == 1 ? width / 2 : width - m_szImage.cx / 2 - 1;
    m_centre.y = m_nVertAlign == 3 ? m_szImage.cy / 2
        : m_nVertAlign == 4       ? height / 2
                                  : height - m_szImage.cy / 2 - 1;
}

void CTextEffectStatic::ComputeScrollSteps()
{
    const double d = m_nScrollDirection * 0.017453292519444445;
    m_step.x = m_nScrollSpeed * std::cos(d);
    // Directions run counterclockwise from the right, and the minus sign is needed because y grows
    // downward: 90 moves the text up.
    m_step.y = -m_nScrollSpeed * std::sin(d);
    CRect client;
    GetClientRect(&client);
    const double w = std::max(m_szImage.cx, client.Width()) + m_szSlack.cx;
    const double h = std::max(m_szImage.cy, client.Height()) + m_szSlack.cy;
    // t is the angle of the area's diagonal. It decides whether the path leaves through a side or
    // through the top or bottom, and m_wrap leads back along the same line by that full width or
    // height. With w = 200 and h = 100, t is about 26.6: direction 0 gives (-200, 0), direction 45
    // gives (-100, 100).
    const double t = std::atan(w != 0 ? h / w : 0) * 180 / kPi;
    const double deg = m_nScrollDirection;
    const double rad = deg * kPi / 180;
    if (deg <= t) {
        m_wrap = { -w, w * std::tan(rad) };
    } else if (deg <= 90) {
        m_wrap = { -h / std::tan(rad), h };
    } else if (deg <= 180 - t) {
        m_wrap = { h / std::tan(kPi - rad), h };
    } else if (deg <= 180) {
        m_wrap = { w, w * std::tan(kPi - rad) };
    } else if (deg <= 180 + t) {
        m_wrap = { w, -w * std::tan(rad) };
    } else if (deg <= 270) {
        m_wrap = { h / std::tan(rad), -h };
    } else if (deg <= 360 - t) {
        m_wrap = { -h / std::tan(kPi - rad), -h };
    } else {
        m_wrap = { -w, -w * std::tan(kPi - rad) };
    }
}

void CTextEffectStatic::ShortenText(CDC& dc, const CRect& client)
{
    const double escapement = (m_logFont.lfEscapement / 10.0) * kPi / 180;
    // Text that rises gets less room, by up to a quarter of the width: 200 pixels at 90 degrees
    // leave 150.
    const int available = client.Width() - static_cast<int>(std::sin(escapement) * (client.Width() / 4));
    const CString text = m_strDisplayed;
    // Characters, not bytes, are counted and cut, so a multi-byte character is never split.
    const std::vector<int> starts = CharacterStarts(text);
    const int length = static_cast<int>(starts.size()) - 1;
    auto first = [&](int n) { return text.Left(starts[static_cast<size_t>(n)]); };
    auto last = [&](int n) { return text.Mid(starts[static_cast<size_t>(length - n)]); };
    // Each pass measures the result of the one before and, if it is still too wide, builds a
    // shorter one from the saved text with i characters removed. At worst the dots remain alone.
    for (int i = 1; i <= length; ++i) {
        SIZE size {};
        if (!::GetTextExtentPoint32(dc.GetSafeHdc(), m_strDisplayed, m_strDisplayed.GetLength(), &size)
            || size.cx < available)
            return;
        const int n = length - i;
        switch (m_nEllipsisMode) {
        case 4:
            m_strDisplayed = "..." + last(n);
            break;
        case 5:
            // An odd count gives the extra character to the end: of 7, the first 3 and the last 4
            // stay.
            m_strDisplayed = first(n / 2) + "..." + last(n / 2 + n % 2);
            break;
        case 6:
            m_strDisplayed = first(n) + "...";
            break;
        default:
            return;
        }
    }
}

void CTextEffectStatic::DrawTextInto(CDC& dc, CRect rect)
{
    rect.DeflateRect(kTextMarginX, 0);
    TEXTMETRIC tm {};
    dc.GetTextMetrics(&tm);
    // k is how far the baseline lies from the middle of the text's height: an ascent of 13 and a
    // descent of 3 give 5. The sine and cosine turn that offset with the text.
    const int k = (tm.tmAscent - tm.tmDescent) / 2;
    const double a = Angle();
    // The half unit is taken off before truncating, so at angle 0 the baseline sits k - 1 below the centre.
    const int dx = RoundedOffset(std::sin(a) * k);
    const int dy = RoundedOffset(std::cos(a) * k);
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    auto anchorX = [&] { return (rect.left + rect.right) / 2 + dx; };
    auto anchorY = [&] { return (rect.top + rect.bottom) / 2 + dy; };
    dc.SetTextColor(Nearest(Halved(m_crText)));
    // Each shadow copy lies one pixel further right and down, and the rectangle moves along. With
    // a depth of 3 the copies are at offsets 0, 1 and 2, and the text itself is drawn last at 3,
    // on top of them.
    for (int i = 0; i < m_nDepth; ++i) {
        dc.TextOut(anchorX(), anchorY(), m_strDisplayed);
        rect.OffsetRect(1, 1);
    }
    dc.SetTextColor(Nearest(m_crText));
    dc.TextOut(anchorX(), anchorY(), m_strDisplayed);
    if (m_b3dOutline)
        DrawOutline(dc, rect);
}

void CTextEffectStatic::DrawOutline(CDC& dc, const CRect& rect)
{
    const int w = rect.Width();
    const int h = rect.Height();
    if (w <= 1 || h <= 1)
        return;
    // A raised outline has the highlight at the upper left and the shadow at the lower right; a
    // sunken one swaps them.
    COLORREF above = m_crHighlight;
    COLORREF below = m_crShadow;
    if (!m_bRaised)
        std::swap(above, below);
    // In a monochrome copy the background turns white and the text black.
    const COLORREF oldBack = dc.GetBkColor();
    if (m_crBackground != kNoBackground)
        dc.SetBkColor(Nearest(m_crBackground));
    CDC maskDC;
    CBitmap lowerRight;
    CBitmap upperLeft;
    if (!maskDC.CreateCompatibleDC(&dc) || !lowerRight.CreateBitmap(w, h, 1, 1, nullptr)
        || !upperLeft.CreateBitmap(w, h, 1, 1, nullptr)) {
        dc.SetBkColor(oldBack);
        return;
    }
    // Black where a background pixel has text at its lower right ...
    CBitmap* pOldMask = maskDC.SelectObject(&lowerRight);
    // White is the neutral value, so the row and column that the shifted copy misses count as
    // background. MERGEPAINT then turns the text's own pixels white and leaves background pixels
    // as they are, so black remains only beside the text.
    maskDC.PatBlt(0, 0, w, h, WHITENESS);
    maskDC.BitBlt(0, 0, w - 1, h - 1, &dc, rect.left + 1, rect.top + 1, SRCCOPY);
    maskDC.BitBlt(0, 0, w, h, &dc, rect.left, rect.top, MERGEPAINT);
    // ... and where it has text at its upper left.
    maskDC.SelectObject(&upperLeft);
    maskDC.PatBlt(0, 0, w, h, WHITENESS);
    maskDC.BitBlt(1, 1, w - 1, h - 1, &dc, rect.left, rect.top, SRCCOPY);
    maskDC.BitBlt(0, 0, w, h, &dc, rect.left, rect.top, MERGEPAINT);

    // The brush where the mask is black, the image where it is white.
    constexpr DWORD kBrushThroughMask = 0x00B8074A;
    // When a monochrome bitmap is copied to a colour DC, its 0 bits take the text colour and its 1
    // bits the background colour. Black and white are therefore needed for the mask to work.
    const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    CBrush brushAbove(Nearest(above));
    CBrush brushBelow(Nearest(below));
    CBrush* pOldBrush = dc.SelectObject(&brushAbove);
    maskDC.SelectObject(&lowerRight);
    dc.BitBlt(rect.left, rect.top, w, h, &maskDC, 0, 0, kBrushThroughMask);
    dc.SelectObject(&brushBelow);
    maskDC.SelectObject(&upperLeft);
    dc.BitBlt(rect.left, rect.top, w, h, &maskDC, 0, 0, kBrushThroughMask);
    dc.SelectObject(pOldBrush);
    maskDC.SelectObject(pOldMask);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

BOOL CTextEffectStatic::RenderImage()
{
    CClientDC clientDC(this);
    if (m_crBackground == kNoBackground)
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(clientDC.GetSafeHdc()));
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&clientDC))
        return FALSE;
    // RestoreDC puts the DC's former font and bitmap back. OnPaint depends on it, since a bitmap
    // can be selected into only one DC at a time.
    const int saved = memDC.SaveDC();
    memDC.SetViewportOrg(0, 0);
    memDC.SetGraphicsMode(m_nGraphicsMode);
    memDC.SelectObject(m_pFont);
    memDC.SetBkMode(TRANSPARENT);
    // An empty text shows the window text.
    if (m_strDisplayed.IsEmpty()) {
        GetWindowText(m_strText);
        m_strDisplayed = m_strText;
    }
    CRect client;
    GetClientRect(&client);
    ShortenText(memDC, client);

    SIZE extent {};
    ::GetTextExtentPoint32(memDC.GetSafeHdc(), m_strDisplayed, m_strDisplayed.GetLength(), &extent);
    const double a = Angle();
    const double cx = extent.cx;
    const double cy = extent.cy;
    const int depth = std::max(m_nDepth, 0);
    // The size is that of the box around the rotated text, plus margins and depth. An extent of
    // 100 by 20 with a depth of 3 gives 108 by 24 at 0 degrees and 28 by 104 at 90.
    m_szImage.cx = static_cast<int>(std::fabs(cx * std::cos(a)) + std::fabs(cy * std::sin(a)) + 1.5)
        + 2 * kTextMarginX + depth;
    m_szImage.cy = static_cast<int>(std::fabs(cx * std::sin(a)) + std::fabs(cy * std::cos(a)) + 1.5)
        + depth;

    delete m_pImage;
    m_pImage = new CBitmap;
    // The bitmap is made from the window's DC, because a new memory DC holds a monochrome bitmap
    // and would yield another. On failure m_pImage stays null, and OnPaint shows the background
    // alone.
    if (!m_pImage->CreateCompatibleBitmap(&clientDC, m_szImage.cx, m_szImage.cy)) {
        delete m_pImage;
        m_pImage = nullptr;
        memDC.RestoreDC(saved);
        return FALSE;
    }
    memDC.SelectObject(m_pImage);
    const CRect image(0, 0, m_szImage.cx, m_szImage.cy);
    if (m_crBackground == kNoBackground)
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC.GetSafeHdc()));
    else
        memDC.FillSolidRect(&image, Nearest(m_crBackground));
    DrawTextInto(memDC, image);
    memDC.RestoreDC(saved);
    return TRUE;
}

LRESULT CTextEffectStatic::OnPrepareBitmap(WPARAM wParam, LPARAM)
{
    // wParam carries bRedraw. Zero reports success without rendering, so several settings can be
    // stored and rendered once by the last call.
    if (wParam == 0)
        return 1;
    CSingleLock lock(m_pRenderLock, TRUE);
    if (!RenderImage())
        return 0;
    // Both computations use the image size that RenderImage has just set. The first also puts
    // scrolled text back to its aligned position.
    ComputeTextPosition();
    ComputeScrollSteps();
    lock.Unlock();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 1;
}

BOOL CTextEffectStatic::OnEraseBkgnd(CDC*) { return TRUE; }

void CTextEffectStatic::OnPaint()
{
    // Holding the lock keeps the scroll thread from moving the centre between the two copies of
    // the image.
    CSingleLock lock(m_pRenderLock, TRUE);
    m_dwPaintStart = ::GetTickCount();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC imageDC;
    if (!imageDC.CreateCompatibleDC(&dc))
        return;
    CBitmapDC workDC(&dc, client.Width(), client.Height());
    if (!workDC.IsReady())
        return;
    if (m_crBackground == kNoBackground)
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(workDC.GetSafeHdc()));
    else
        workDC.FillSolidRect(&client, Nearest(m_crBackground));
    if (m_pImage) {
        CBitmap* pOldImage = imageDC.SelectObject(m_pImage);
        const int x = Pixel(m_centre.x - m_szImage.cx / 2 + 0.5);
        const int y = Pixel(m_centre.y - m_szImage.cy / 2 + 0.5);
        workDC.BitBlt(x, y, m_szImage.cx, m_szImage.cy, &imageDC, 0, 0, SRCCOPY);
        // Scrolled text that leaves one side re-enters on the other.
        const CRect grown(-m_szSlack.cx, -m_szSlack.cy, client.right + m_szSlack.cx, client.bottom + m_szSlack.cy);
        // An image that reaches an edge is drawn a second time, shifted by m_wrap. With a centre
        // of 180 and a wrap of -200 the second copy is centred near -20, so its right part enters
        // at the left edge while the first leaves at the right.
        if (x + m_szImage.cx >= grown.right || x < grown.left || y + m_szImage.cy >= grown.bottom
            || y < grown.top) {
            workDC.BitBlt(Pixel(m_centre.x + m_wrap.x + 0.5) - m_szImage.cx / 2,
                Pixel(m_centre.y + m_wrap.y + 0.5) - m_szImage.cy / 2, m_szImage.cx, m_szImage.cy,
                &imageDC, 0, 0, SRCCOPY);
        }
        imageDC.SelectObject(pOldImage);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &workDC, 0, 0, SRCCOPY);

    // A paint much slower or faster than the one before re-renders the image once.
    m_dwPaintEnd = ::GetTickCount();
    m_dwPreviousPaintMs = m_dwLastPaintMs;
    m_dwLastPaintMs = m_dwPaintEnd - m_dwPaintStart;
    const DWORD now = m_dwLastPaintMs;
    const DWORD before = m_dwPreviousPaintMs;
    // Two times within a factor of two are accepted: 10 ms then 15 ms passes, 10 ms then 25 ms
    // renders again. Clearing m_bPaintTimed lets the next paint through whatever it takes, so one
    // odd time does not cause a chain of renderings. The new image appears with the next paint.
    if (!m_bPaintTimed || (now == 0 && before == 0) || (now < 2 * before && before < 2 * now)) {
        m_bPaintTimed = TRUE;
    } else {
        RenderImage();
        m_bPaintTimed = FALSE;
    }
}

void CTextEffectStatic::OnNcPaint()
{
    if (!m_bDottedBorder) {
        Default();
        return;
    }
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0.
    rect.OffsetRect(-rect.left, -rect.top);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&rect);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}

void CTextEffectStatic::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    // The scroll bounds are taken from the client size when the thread starts, so a running thread
    // is restarted for the new size.
    if (m_pScrollThread)
        RestartScrollThread(TRUE);
    RebuildImage(TRUE);
}

void CTextEffectStatic::OnDestroy()
{
    CStatic::OnDestroy();
    RestartScrollThread(FALSE);
}

BOOL CTextEffectStatic::SetEllipsisMode(int nMode, BOOL bRedraw)
{
    // 4 cuts at the start, 5 in the middle and 6 at the end; 7 leaves the text whole.
    if (nMode < 4 || nMode > 7)
        return FALSE;
    m_nEllipsisMode = nMode;
    m_strDisplayed = m_strText; // shortened afresh from the whole text
    return RebuildImage(bRedraw);
}

BOOL CTextEffectStatic::Set3dOutline(BOOL bOutline, BOOL bRaised, COLORREF crHighlight, COLORREF crShadow,
    BOOL bRedraw)
{
    m_b3dOutline = bOutline;
    m_bRaised = bRaised;
    m_crHighlight = crHighlight;
    m_crShadow = crShadow;
    return RebuildImage(bRedraw);
}

void CTextEffectStatic::SetDottedBorder(BOOL bDotted)
{
    m_bDottedBorder = bDotted;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CTextEffectStatic::SetScroll(int nSpeed, int nDirection, DWORD dwInterval, int nSlackX, int nSlackY)
{
    // Beyond these the text leaves the control at every step; the limits keep its position within reach.
    constexpr int kMaxSpeed = 1000;
    constexpr int kMaxSlack = 10000;
    CSingleLock lock(m_pRenderLock, TRUE);
    m_nScrollSpeed = std::clamp(nSpeed, -kMaxSpeed, kMaxSpeed);
    // Brings any angle into 0 to 359, as the cases in ComputeScrollSteps expect: -90 becomes 270,
    // 450 becomes 90.
    m_nScrollDirection = ((nDirection % 360) + 360) % 360;
    m_dwScrollInterval = std::max(dwInterval, kMinScrollInterval);
    m_szSlack.cx = std::clamp(nSlackX, 0, kMaxSlack);
    m_szSlack.cy = std::clamp(nSlackY, 0, kMaxSlack);
    // A running thread picks up the new step at its next move, but it reads the interval once at
    // its start, and the bounds are set in RestartScrollThread.
    if (m_hWnd)
        ComputeScrollSteps();
}

int CTextEffectStatic::RunningScrollThreads() { return g_runningScrollThreads.load(); }

void CTextEffectStatic::GetTextCentre(double& x, double& y) const
{
    CSingleLock lock(m_pRenderLock, TRUE);
    x = m_centre.x;
    y = m_centre.y;
}

void CTextEffectStatic::GetWrapDistance(double& x, double& y) const
{
    CSingleLock lock(m_pRenderLock, TRUE);
    x = m_wrap.x;
    y = m_wrap.y;
}

void CTextEffectStatic::RestartScrollThread(BOOL bStart)
{
    if (!m_hWnd && !m_pScrollThread)
        return;
    if (m_pScrollThread) {
        HANDLE thread = m_pScrollThread->m_hThread;
        if (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
            // The thread sends to this window at its start and after each step: keep answering while it ends.
            // Messages are taken without blocking: a message seen waiting can be gone by the time it is fetched
            // (a pending paint validated by a redraw the thread's send asked for), and a blocking fetch would then
            // wait for input long after the thread had ended.
            m_pStopEvent->SetEvent();
            bool quit = false;
            while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
                MSG msg;
                while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_QUIT)
                        quit = true;
                    else
                        AfxPumpRetrievedMessage(msg);
                }
            }
            // The application still quits when its WM_QUIT was pumped here.
            if (quit) {
                ::PostQuitMessage(0);
                ::Sleep(200);
            }
        }
        // The event is manual-reset: left set, it would end the next thread at its first wait.
        m_pStopEvent->ResetEvent();
        // Auto-delete was switched off at the start, so the thread object belongs to this control
        // and is deleted here, after the thread has ended.
        delete m_pScrollThread;
        m_pScrollThread = nullptr;
    }
    if (!bStart || !m_hWnd)
        return;
    {
        // Bounds and start time are set before the thread exists, so it finds them ready.
        CSingleLock lock(m_pRenderLock, TRUE);
        CRect client;
        GetClientRect(&client);
        m_rcScrollBounds.SetRect(0, 0, client.right + m_szSlack.cx, client.bottom + m_szSlack.cy);
        m_dwScrollInterval = std::max(m_dwScrollInterval, kMinScrollInterval);
        m_ullScrollStart = ::GetTickCount64();
    }
    // Started suspended, so that clearing auto-delete cannot race with the thread's end.
    CWinThread* pThread = AfxBeginThread(&CTextEffectStatic::ScrollThreadProc, this, THREAD_PRIORITY_NORMAL, 0,
        CREATE_SUSPENDED);
    if (!pThread)
        return;
    pThread->m_bAutoDelete = FALSE;
    m_pScrollThread = pThread;
    pThread->ResumeThread();
}

UINT CTextEffectStatic::ScrollThreadProc(LPVOID pParam)
{
    auto* pControl = static_cast<CTextEffectStatic*>(pParam);
    ++g_runningScrollThreads;
    // Renders on the window's thread and waits for it, so image size and steps are known before
    // the first move.
    pControl->RebuildImage(TRUE);
    const HWND hwnd = pControl->m_hWnd;
    const HANDLE stop = pControl->m_pStopEvent->m_hObject;
    const DWORD interval = pControl->m_dwScrollInterval;
    // Steps keep to a schedule of whole intervals from the start, so neither the first rendering nor a slow redraw
    // stretches an interval.
    ULONGLONG due = pControl->m_ullScrollStart;
    for (;;) {
        due += interval;
        const ULONGLONG now = ::GetTickCount64();
        // With an interval of 50 and a step due at 1050, a clock of 1080 steps at once and the
        // next stays due at 1100. At 1120 the step is more than an interval late, so the schedule
        // restarts from 1120.
        if (now > due + interval)
            due = now; // far behind: start the schedule again rather than catch up
        const DWORD wait = due > now ? static_cast<DWORD>(due - now) : 0;
        // The wait is both the pause between steps and the check for the stop event, so a stop
        // request ends the pause early.
        if (::WaitForSingleObject(stop, wait) == WAIT_OBJECT_0)
            break;
        // ScrollStep has released the lock by now. RedrawWindow waits for OnPaint on the window's
        // thread, and OnPaint needs the lock, so holding it here would block both threads.
        if (pControl->ScrollStep())
            ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    --g_runningScrollThreads;
    return 0;
}

BOOL CTextEffectStatic::ScrollStep()
{
    CSingleLock lock(m_pRenderLock, TRUE);
    const double oldX = m_centre.x;
    const double oldY = m_centre.y;
    m_centre.x += m_step.x;
    m_centre.y += m_step.y;
    // A step of zero leaves the centre as it was, and the caller skips the redraw.
    if (m_centre.x == oldX && m_centre.y == oldY)
        return FALSE;
    const CRect& bounds = m_rcScrollBounds;
    const int halfW = m_szImage.cx / 2;
    const int halfH = m_szImage.cy / 2;
    auto outside = [&] {
        return m_centre.x - halfW >= bounds.right || m_centre.x + halfW < 0 || m_centre.y - halfH >= bounds.bottom
            || m_centre.y + halfH < 0;
    };
    // With a control 200 wide, an image 61 wide and direction 0, the image is outside once its
    // centre reaches 230. The wrap of -200 puts it at 30, where OnPaint already drew the second
    // copy, so nothing jumps.
    if (outside()) {
        m_centre.x += m_wrap.x;
        m_centre.y += m_wrap.y;
        // If one wrap does not bring the image back inside, it is undone and the step stands as it
        // was.
        if (outside()) {
            m_centre.x -= m_wrap.x;
            m_centre.y -= m_wrap.y;
        }
    }
    return TRUE;
}

LRESULT CTextEffectStatic::OnDisplayChange(WPARAM, LPARAM)
{
    // The bitmap was made for the former display format, so it is rendered again.
    RebuildImage(TRUE);
    return 0;
}
