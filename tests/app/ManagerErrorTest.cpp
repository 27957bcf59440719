// The communication manager's error replies as the running program reports them (one box at a time, the document
// offline), and the error-code log beside the program.
#include "StartupFixture.h"

#include "app/TessarinView.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;

constexpr const char* kLogName = "Veltrane ErrorCode.txt";

// Gives null when there is no active view or it is of another class, which SetUp turns into a
// failure.
CTessarinView* View() { return DYNAMIC_DOWNCAST(CTessarinView, Frame()->GetActiveView()); }

std::string LogPath() { return testsupport::Folders().program + "/" + kLogName; }

// A window whose timers run callbacks, as the engine's tick calls the view.
class CTickWnd : public CWnd {
public:
    std::vector<std::function<void()>> ticks; // by timer id - 1
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        // Stopped before the callback runs. The callback may open a message box, whose own loop
        // handles timers, and the same timer would otherwise run its callback again inside it.
        KillTimer(nIDEvent);
        // Timer ids start at 1 and the vector at 0, hence the difference of one.
        ticks[nIDEvent - 1]();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTickWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Runs each callback from a timer of its own, all due at once, in order.
void RunInTicks(std::vector<std::function<void()>> ticks)
{
    CTickWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "ticks", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Filled before the first timer is set, since OnTimer indexes the vector without a check.
    wnd.ticks = std::move(ticks);
    // One timer for each callback, all with the same period, so a callback that waits in a box
    // leaves the others due. A timer id must not be 0.
    for (size_t i = 0; i < wnd.ticks.size(); ++i)
        wnd.SetTimer(i + 1, 10, nullptr);
    // The callbacks run inside this call, also those nested in a box that an earlier one opened.
    // They may therefore refer to locals of the caller.
    testsupport::VirtualClock::Advance(10);
    wnd.DestroyWindow();
}

class ManagerErrorTest : public StartupTest {
protected:
    // Each test begins with the program running and its view at hand.
    void SetUp() override
    {
        ASSERT_TRUE(StartProgram());
        testsupport::Pump();
        m_pView = View();
        ASSERT_NE(m_pView, nullptr);
    }

    // The document keeps its online state in two flags, and Offline asks for both to be cleared,
    // so both are set here.
    void GoOnline()
    {
        Doc()->m_bOnline = 1;
        Doc()->m_bOnlineAlt = 1;
    }
    bool Offline() const { return Doc()->m_bOnline == 0 && Doc()->m_bOnlineAlt == 0; }

    CTessarinView* m_pView = nullptr;
};

TEST_F(ManagerErrorTest, EachErrorCodeShowsItsTextOnceAndTakesTheDocumentOffline)
{
    // The position in this array is the error code, from 0 to 11.
    const char* texts[] = {
        "KELVOR:Unknown error.",
        "KELVOR:The function is not supported.",
        "KELVOR:Driver ID is incorrect.",
        "KELVOR:Ethernet handshake is timeout.",
        "KELVOR:Communication is timeout.",
        "KELVOR:Com port auto-detection failed.",
        "KELVOR:Com port open failed.",
        "KELVOR:IP address is incorrect.",
        "KELVOR:Duplicate send data.",
        "KELVOR:Driver state has been stopped.",
        "KELVOR:Driver is error.",
        "KELVOR:Socket port 502 opening failed.",
    };
    std::vector<int> codes;
    for (int code = 0; code <= 12; ++code)
        codes.push_back(code);
    // 12 is the first code past the table and 255 the largest a byte can hold; both must show text
    // 0.
    codes.push_back(255);
    for (const BYTE first : { BYTE { 0x80 }, BYTE { 0x81 } }) {
        for (const int code : codes) {
            SCOPED_TRACE(std::to_string(first) + " code " + std::to_string(code));
            const std::string text = code <= 11 ? texts[code] : texts[0];
            GoOnline();
            // Any step other than 0 would do: it lets the check below see that the step was
            // cleared.
            m_pView->m_engine.nStep = 6;
            // The script's list of boxes grows through the whole test, so each round counts from
            // its own start.
            const size_t before = MessageBoxScript::Shown().size();
            MessageBoxScript::ExpectText(text);
            // The code is the byte at index 3. The two bytes after it are surplus and must not
            // change the text.
            const BYTE reply[] = { first, 0x00, 0x00, static_cast<BYTE>(code), 0x55, 0x66 };
            EXPECT_TRUE(m_pView->ReportManagerError(reply, sizeof reply));
            const auto shown = MessageBoxScript::Shown();
            ASSERT_EQ(shown.size(), before + 1);
            EXPECT_EQ(shown.back().type & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
            EXPECT_TRUE(Offline());
            EXPECT_EQ(m_pView->m_engine.nStep, 0) << "the engine's step is cleared when the box closes";
            // The flag that marks an open box must be down again, or the next error would be
            // swallowed.
            EXPECT_EQ(g_bManagerErrorShown, 0);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << "no log while logging is off";
}

TEST_F(ManagerErrorTest, OtherRepliesAreNoManagerErrors)
{
    // 0x7F and 0x82 are the direct neighbours of the two error values 0x80 and 0x81.
    for (const BYTE first : { 0x00, 0x01, 0x7F, 0x82, 0xFF }) {
        SCOPED_TRACE(static_cast<int>(first));
        GoOnline();
        m_pView->m_engine.nStep = 6;
        const BYTE reply[] = { first, 0x00, 0x01, 0x03 };
        EXPECT_FALSE(m_pView->ReportManagerError(reply, sizeof reply));
        EXPECT_FALSE(Offline());
        // The step survives, so the exchange in progress can go on with an ordinary reply.
        EXPECT_EQ(m_pView->m_engine.nStep, 6);
    }
    const BYTE error[] = { 0x80, 0, 0, 7 };
    // The first byte says error, but with a length of 0 it does not count as received.
    EXPECT_FALSE(m_pView->ReportManagerError(error, 0)) << "nothing received";
    EXPECT_FALSE(m_pView->ReportManagerError(nullptr, 4));
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(ManagerErrorTest, ACodeByteThatDidNotArriveIsUnknownNotThePreviousRepliesByte)
{
    // The receive buffer still holds an earlier error reply's code; this reply is one byte long.
    m_pView->m_engine.rxBuffer[0] = 0x80;
    m_pView->m_engine.rxBuffer[3] = 7;
    // The code is at index 3 and so needs at least 4 received bytes. With 1 to 3 the 7 in the
    // buffer is old and must not be read as the text for code 7.
    for (const int length : { 1, 2, 3 }) {
        SCOPED_TRACE(length);
        MessageBoxScript::ExpectText("KELVOR:Unknown error.");
        EXPECT_TRUE(m_pView->ReportManagerError(m_pView->m_engine.rxBuffer, length));
    }
}

TEST_F(ManagerErrorTest, ASecondErrorWhileTheBoxIsOpenShowsNoBoxAndOnlyTakesTheDocumentOffline)
{
    const BYTE first[] = { 0x80, 0, 0, 4 };
    const BYTE second[] = { 0x81, 0, 0, 2 };
    BOOL secondResult = FALSE;
    bool secondOffline = false;
    // Noted inside the callback and checked after both have ended, when the flag itself is already
    // down again.
    bool boxOpenAtSecond = false;
    GoOnline();
    MessageBoxScript::ExpectText("KELVOR:Communication is timeout.");
    RunInTicks({
        [&] { EXPECT_TRUE(m_pView->ReportManagerError(first, sizeof first)); },
        // Due with the first, so it ticks inside the first one's box.
        [&] {
            boxOpenAtSecond = g_bManagerErrorShown != 0;
            // The first error has already taken the document offline. Only by going online again
            // can the test see that the second error does so too.
            GoOnline();
            secondResult = m_pView->ReportManagerError(second, sizeof second);
            secondOffline = Offline();
        },
    });
    EXPECT_TRUE(boxOpenAtSecond) << "the second tick came while the first box was open";
    EXPECT_TRUE(secondResult);
    EXPECT_TRUE(secondOffline);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(g_bManagerErrorShown, 0);
}

// Text that ends with the separator gives an empty last part, and text without the separator gives
// one part, the whole text.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

TEST_F(ManagerErrorTest, TheLogHoldsTheLastFailingExchangeInFiveLines)
{
    testsupport::SetFixedClock(2024, 3, 5, 7, 7, 9); // 8:07:09 local
    // The log is written only when this is set; the tests above leave it off.
    m_pView->m_engine.bLogExchanges = TRUE;
    const BYTE sent[] = { 0x01, 0x00, 0x00, 0x02, 0xAB, 0x0F };
    std::copy(std::begin(sent), std::end(sent), m_pView->m_engine.txBuffer);
    m_pView->m_engine.nTxLength = sizeof sent;
    const BYTE reply[] = { 0x80, 0x00, 0x00, 0x07 };
    std::copy(std::begin(reply), std::end(reply), m_pView->m_engine.rxBuffer);
    m_pView->m_engine.nRxLength = sizeof reply;
    MessageBoxScript::ExpectText("KELVOR:IP address is incorrect.");
    EXPECT_TRUE(m_pView->ReportManagerError(m_pView->m_engine.rxBuffer, sizeof reply));
    // Date, time and bytes are written without leading zeros, the bytes in lower-case hexadecimal:
    // 0x0F becomes "f" and 0x00 becomes "0". The spelling is part of the text compared.
    EXPECT_EQ(testsupport::ReadHostFile(LogPath()),
              "2024-3-5-8:7:9\r\nWrite data: \r\n1 0 0 2 ab f \r\nRecevie data: \r\n80 0 0 7 ");

    // A received length beyond the buffer is cut, and stays cut; the next write replaces the file.
    m_pView->m_engine.nRxLength = 300;
    m_pView->WriteErrorCodeLog(m_pView->m_engine.txBuffer, m_pView->m_engine.rxBuffer);
    EXPECT_EQ(m_pView->m_engine.nRxLength, 255);
    std::vector<std::string> lines = Split(testsupport::ReadHostFile(LogPath()), "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    // The blank after the last byte makes Split add an empty part, so 255 bytes give 256 parts.
    EXPECT_EQ(Split(lines[4], " ").size(), 256u) << "255 bytes, each followed by a blank";

    // A failed receive writes no received bytes, and keeps its -1.
    m_pView->m_engine.nRxLength = -1;
    m_pView->m_engine.nTxLength = 1;
    m_pView->WriteErrorCodeLog(m_pView->m_engine.txBuffer, m_pView->m_engine.rxBuffer);
    EXPECT_EQ(m_pView->m_engine.nRxLength, -1);
    // The file holds one sent byte and no received ones, and nothing of the longer text written
    // before.
    EXPECT_EQ(testsupport::ReadHostFile(LogPath()), "2024-3-5-8:7:9\r\nWrite data: \r\n1 \r\nRecevie data: \r\n");
}

TEST_F(ManagerErrorTest, ALogThatCannotBeCreatedIsReportedInTheFileErrorBoxFromTheTick)
{
    // A file cannot be created where a folder has the same name, which makes the write fail
    // whatever the access rights are.
    std::filesystem::create_directory(LogPath()); // the log's name taken by a folder
    m_pView->m_engine.bLogExchanges = TRUE;
    m_pView->m_engine.nTxLength = 4;
    m_pView->m_engine.nRxLength = 4;
    BOOL result = FALSE;
    // The two boxes are expected in this order: first the manager's error, then the one about the
    // log file.
    MessageBoxScript::ExpectText("KELVOR:Driver is error.");
    MessageBoxScript::ExpectContaining(kLogName);
    RunInTicks({ [&] {
        const BYTE reply[] = { 0x80, 0, 0, 10 };
        // The result is assigned only if the call returns. An exception leaving it would keep the
        // FALSE from above.
        result = m_pView->ReportManagerError(reply, sizeof reply);
    } });
    EXPECT_TRUE(result) << "the caller still learns of the manager error";
    EXPECT_TRUE(std::filesystem::is_directory(LogPath()));
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
}

} // namespace
