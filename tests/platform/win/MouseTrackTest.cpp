// Mouse-leave tracking, the sound record and ShellExecuteEx: WM_MOUSELEAVE once per request (also when another
// window holds the capture, and at once when the pointer is elsewhere), PlaySound recorded, ShellExecuteEx through
// the shell's sink with its mask.
#include "InputProbe.h"

#include "support/ShellRecorder.h"
#include "win/errors.h"
#include "win/mousetrack.h"
#include "win/shell.h"
#include "win/sound.h"

#include <gtest/gtest.h>

using namespace inputtest;
using testsupport::Input;

namespace {

// Drives the emulated pointer over two popups and counts the WM_MOUSELEAVE messages that reach the
// first, then checks the recorders behind PlaySound and ShellExecuteEx. The fixture sets the probe
// to log only WM_MOUSELEAVE; a test moves the pointer, asks with Track and reads the result with
// Leaves, which empties the log, so a count covers the time since the previous read. The popups
// span x 100 to 199 and 300 to 399, so x = 250 lies over neither. The sound and shell test needs
// no window.
class MouseTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        P() = Probe {};
        P().record = { WM_MOUSELEAVE };
        m_a = Make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
        m_b = Make(WS_POPUP | WS_VISIBLE, 300, 100, 100, 100);
        Pump();
        // Drops whatever was logged while the windows were created, so the first Leaves call
        // starts from zero.
        P().Take();
    }
    void TearDown() override
    {
        DestroyWindow(m_a);
        DestroyWindow(m_b);
        Pump();
    }

    // Builds a fresh request per call; the hover time has no effect here because TME_HOVER is
    // never among the flags.
    static BOOL Track(HWND hwnd, DWORD flags = TME_LEAVE)
    {
        TRACKMOUSEEVENT tme { sizeof tme, flags, hwnd, HOVER_DEFAULT };
        return TrackMouseEvent(&tme);
    }
    // Pumps before reading, so a leave still waiting in the queue is counted; messages for m_b are
    // taken out too but not counted.
    int Leaves()
    {
        Pump();
        int count = 0;
        for (const Msg& m : P().Take())
            count += m.hwnd == m_a && m.message == WM_MOUSELEAVE;
        return count;
    }

    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

TEST_F(MouseTrackTest, LeavingIsToldOncePerRequest)
{
    // The pointer has to be over m_a before Track, or the request would be answered with a leave
    // at once, as the later step shows.
    Input::Move({ 150, 150 });
    ASSERT_TRUE(Track(m_a));
    TRACKMOUSEEVENT query { sizeof query, TME_QUERY, nullptr, 0 };
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, m_a);
    EXPECT_EQ(query.dwFlags, static_cast<DWORD>(TME_LEAVE));
    // Still inside m_a, so the request stays open.
    Input::Move({ 160, 170 });
    EXPECT_EQ(Leaves(), 0);
    Input::Move({ 350, 150 });
    EXPECT_EQ(Leaves(), 1);
    // Not asked again: coming back and leaving again says nothing.
    Input::Move({ 150, 150 });
    Input::Move({ 350, 150 });
    EXPECT_EQ(Leaves(), 0);
    // Asked while the pointer is elsewhere: it has left already.
    ASSERT_TRUE(Track(m_a));
    EXPECT_EQ(Leaves(), 1);
    // Cancelled: nothing.
    Input::Move({ 150, 150 });
    ASSERT_TRUE(Track(m_a));
    // The cancel must carry TME_LEAVE as well, naming which request to drop.
    ASSERT_TRUE(Track(m_a, TME_LEAVE | TME_CANCEL));
    Input::Move({ 350, 150 });
    EXPECT_EQ(Leaves(), 0);
    // A structure size of 3 matches no valid TRACKMOUSEEVENT, so the call has to fail.
    TRACKMOUSEEVENT bad { 3, TME_LEAVE, m_a, 0 };
    EXPECT_FALSE(TrackMouseEvent(&bad));
}

TEST_F(MouseTrackTest, LeavingIsToldWhileAnotherWindowHoldsTheCapture)
{
    Input::Move({ 150, 150 });
    ASSERT_TRUE(Track(m_a));
    SetCapture(m_b);
    // Mouse input now goes to m_b, yet the pointer is still over m_a: the leave depends on
    // position, not on who holds the capture.
    Input::Move({ 170, 150 });
    EXPECT_EQ(Leaves(), 0);
    // x = 250 is in the gap between the popups, so m_a is left although no other popup is entered.
    Input::Move({ 250, 150 });
    EXPECT_EQ(Leaves(), 1);
    Input::Move({ 260, 150 });
    EXPECT_EQ(Leaves(), 0);
    ReleaseCapture();
}

TEST(SoundAndShellTest, PlaySoundIsRecordedAndShellExecuteExReachesTheSink)
{
    // Empties the record first, so the count of two below covers just this test's sounds.
    win::TakePlayedSounds();
    EXPECT_TRUE(PlaySound("hover.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySound(MAKEINTRESOURCE(7), nullptr, SND_RESOURCE | SND_ASYNC));
    const std::vector<win::PlayedSound> played = win::TakePlayedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound, "hover.wav");
    EXPECT_EQ(played[0].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
    // An integer resource name has no text of its own, so the record writes it as # and the
    // number.
    EXPECT_EQ(played[1].sound, "#7");
    EXPECT_TRUE(win::TakePlayedSounds().empty());

    testsupport::ShellRecorder::Clear();
    SHELLEXECUTEINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = "https://example.invalid/manual";
    info.nShow = SW_SHOWMAXIMIZED;
    EXPECT_TRUE(ShellExecuteEx(&info));
    // By the shell's convention a value above 32 in hInstApp means success and lower ones are
    // error codes.
    EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
    info.lpFile = "C:\\no\\such\\file.txt";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(SE_ERR_FNF));
    const std::vector<win::ShellExecuteCall> calls = testsupport::ShellRecorder::Calls();
    // The failed call is recorded as well as the successful one; the call with a wrong cbSize
    // comes after this snapshot.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].ex);
    EXPECT_EQ(calls[0].mask, static_cast<DWORD>(SEE_MASK_FLAG_NO_UI));
    EXPECT_EQ(calls[0].verb, "open");
    EXPECT_EQ(calls[0].show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(calls[0].target, "https://example.invalid/manual");
    EXPECT_LE(calls[1].result, 32);
    info.cbSize = 4;
    EXPECT_FALSE(ShellExecuteEx(&info));
}

} // namespace
