// A shown frame holding one shortcut bar, for the bar's and its lists' tests: the frame records the bar's
// notifications (and answers them through a hook) and the bar's commands routed to it.
#pragma once

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/ImageList.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/tooltips.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace sbtest {

struct Note {
    UINT code;
    UINT group;
    int item;
    bool operator==(const Note&) const = default;
};

class NotifyFrame : public CFrameWnd {
public:
    std::vector<Note> notes;
    std::function<LRESULT(ShortcutBarNotifyBlock*)> answer;
    // Commands routed to the frame, and whether it claims them.
    std::vector<UINT> commands;
    std::function<bool(UINT)> claim;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr && nID >= 33014 && nID < 34000) {
            commands.push_back(nID);
            if (claim && claim(nID))
                return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Note& n : notes)
            codes.push_back(n.code);
        return codes;
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
        if (pHdr->code >= SCBN_DRAGENTER && pHdr->code <= SCBN_CONTEXTMENU) {
            auto* pBlock = reinterpret_cast<ShortcutBarNotifyBlock*>(lParam);
            notes.push_back({ pHdr->code, pBlock->hGroup, pBlock->iItem });
            *pResult = answer ? answer(pBlock) : 0;
            return TRUE;
        }
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    }
};

// The bar with its header state open to the tests.
class TestBar : public CUIShortcutBar {
public:
    using CUIShortcutBar::m_hDraggedGroup;
    using CUIShortcutBar::m_hDropTargetGroup;
    using CUIShortcutBar::m_hHotHeader;
    using CUIShortcutBar::m_hPressedGroup;
};

// The text of the tool tip on show; empty when none shows.
inline std::string ShownTipText()
{
    const HWND tip = ::FindWindow(TOOLTIPS_CLASS, nullptr);
    if (tip == nullptr || !::IsWindowVisible(tip))
        return {};
    char text[128] = {};
    ::GetWindowText(tip, text, sizeof text);
    return text;
}

// A solid square of one colour.
inline int AddSquare(CImageList& list, int size, COLORREF colour)
{
    CClientDC screen(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, size, size);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, size, size, colour);
    mem.SelectObject(pOld);
    return list.Add(&bitmap, RGB(255, 0, 255));
}

struct BarHost {
    CUISkinnedApp app;
    NotifyFrame* frame = nullptr;
    TestBar bar;
    explicit BarHost(const char* skin = "Classic", CRect rect = CRect(10, 10, 130, 250))
    {
        ::InitCommonControls();
        frame = new NotifyFrame;
        frame->Create(nullptr, "Shortcut bar", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 420, 340));
        app.m_pMainWnd = frame;
        app.SetCurrentSkin(skin);
        bar.Create(WS_VISIBLE, rect, frame, 50);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        testsupport::Pump();
    }
    ~BarHost()
    {
        app.m_pMainWnd->DestroyWindow();
        testsupport::Pump();
        // The main window's end posted WM_QUIT: a host made next in the same test must not have its loops quit.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    UINT Add(const char* text, int order = SCBGO_LAST)
    {
        ShortcutGroupInfo info {};
        info.uMask = SCBGI_TEXT | SCBGI_ORDER;
        info.pszText = const_cast<char*>(text);
        info.cchText = static_cast<int>(strlen(text));
        info.iOrder = order;
        return bar.InsertGroup(&info);
    }
    // A group showing the caller's window (created as a hidden child of the bar).
    UINT AddWindowGroup(CWnd& wnd, const char* text)
    {
        wnd.Create(nullptr, text, WS_CHILD, CRect(0, 0, 10, 10), &bar, 77);
        ShortcutGroupInfo info {};
        info.uMask = SCBGI_TEXT | SCBGI_WINDOW;
        info.pszText = const_cast<char*>(text);
        info.cchText = static_cast<int>(strlen(text));
        info.hWnd = wnd.m_hWnd;
        return bar.InsertGroup(&info);
    }
    std::vector<std::string> TextsInOrder() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < bar.GetGroupCount(); ++i)
            texts.push_back(static_cast<LPCSTR>(bar.GetGroupText(bar.FindGroupByOrder(i))));
        return texts;
    }
};

constexpr COLORREF kIcon = RGB(0, 0, 200);

// A bar (120 x 240) with one expanded group whose list (110 x 212) holds items with 32 x 32 icons.
struct ListHost : BarHost {
    CImageList large;
    CImageList small;
    UINT group = 0;
    CUISHBListCtrl* list = nullptr;
    explicit ListHost(int nItems, const char* skin = "Classic", CRect rect = CRect(10, 10, 130, 250))
        : BarHost(skin, rect)
    {
        large.Create(32, 32, ILC_COLOR24 | ILC_MASK, 0, 1);
        sbtest::AddSquare(large, 32, kIcon);
        small.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
        sbtest::AddSquare(small, 16, kIcon);
        group = Add("Group");
        bar.ExpandGroup(group);
        list = bar.GetGroupListCtrl(group);
        list->SetImageList(&large, LVSIL_NORMAL);
        list->SetImageList(&small, LVSIL_SMALL);
        for (int i = 0; i < nItems; ++i)
            list->InsertItem(i, ("Item " + std::to_string(i)).c_str(), 0);
        testsupport::Pump();
    }
    CRect Rect(int nItem, int nCode) const
    {
        CRect rect;
        rect.SetRectEmpty();
        list->GetItemRect(nItem, &rect, nCode);
        return rect;
    }
    POINT At(CPoint client) const { return testsupport::Input::At(list->m_hWnd, client.x, client.y); }
    POINT IconOf(int nItem) const { return At(Rect(nItem, LVIR_ICON).CenterPoint()); }
    void Repaint()
    {
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testsupport::Pump();
    }
};

} // namespace sbtest
