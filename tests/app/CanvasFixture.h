// The network canvas in a test frame of its own (the view and a document, no other bars), so a test sets the client
// size it needs; a program folder with made-up icons and icon tables; networks built in memory.
#pragma once

#include "afx/afx.h"
#include "afx/FrameWnd.h"
#include "app/TessarinView.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <string>

namespace apptest {

// Icon colours, each drawn as a 48 x 48 opaque square (with 32 and 16 frames beside it).
constexpr COLORREF kDefaultIconColour = RGB(200, 40, 160); // "99999.ICO"
constexpr COLORREF kDeviceIconColour = RGB(20, 160, 60);   // "00017.ICO"
constexpr COLORREF kZeroIconColour = RGB(240, 150, 20);    // "00000.ICO"

// Writes ICON\<number>.ICO in the test's program folder.
void WriteIcon(const std::string& number, COLORREF colour);
// Writes SYS\deviceicon.cfg: one line giving icon number for identity key (and a few lines of other devices).
void WriteIconTable(const std::string& key, const std::string& number);

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the frame so that the view's client area is width x height (before any scroll bar), with the
    // document's networks as the test built them.
    void Open(int width, int height) { OpenWith(RUNTIME_CLASS(CTessarinView), width, height); }
    void OpenWith(CRuntimeClass* pViewClass, int width, int height);
    // A network appended to the document (master, defaults) and selected.
    CNetworkConfig& AddNetwork(const char* name = "Line 1");
    // Puts a node with an identity and a name at a canvas position.
    static CNodeConfig& PlaceNode(CNetworkConfig& net, int position, int macId, const char* name = "Node");
    // Paints now (the whole client area) and returns the client pixel as the desktop shows it.
    void Repaint();
    COLORREF Pixel(int x, int y) const;
    int ClientWidth() const;
    // True when some pixel of the rectangle (client coordinates) has colour c.
    bool AreaHolds(const RECT& area, COLORREF c) const;
    // Colours of the rectangle other than those allowed, as text ("" when none).
    std::string OtherColours(const RECT& area, std::initializer_list<COLORREF> allowed) const;

    CTessarinDoc* m_pDoc = nullptr;
    CFrameWnd* m_pFrame = nullptr;
    CTessarinView* m_pView = nullptr;
};

} // namespace apptest
