/*
 * Checks how MessageBox picks its default button, shows or records a box, consumes scripted
 * answers and drops repeats inside a suppression scope. Most tests queue answers in
 * MessageBoxScript, call MessageBox and compare the returned button and the recorded boxes. Those
 * that need another sink install it themselves and put the previous one back before their final
 * checks, because later tests depend on the recorder. Answers must be queued before the call that
 * uses them, and in the order the boxes appear.
 */
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "win/window.h"
#include "win/errors.h"
#include "win/input.h"
#include "win/messagebox.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::MessageBoxScript;

// Only the computed default is tested, no box is opened. MB_DEFBUTTON3 with Yes, No and Cancel
// gives Cancel, while MB_DEFBUTTON4 with just Yes and No falls back to Yes.
TEST(MessageBox, DefaultButtonFollowsTheButtonSet)
{
    const struct {
        UINT type;
        int button;
    } cases[] = {
        { MB_OK, IDOK },
        { MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL },
        { MB_OKCANCEL | MB_DEFBUTTON3, IDOK }, // past the buttons: the first
        { MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO },
        { MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL },
        { MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY },
        { MB_RETRYCANCEL, IDRETRY },
        { MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE },
        { MB_OK | MB_HELP | MB_DEFBUTTON2, IDOK }, // Help never closes a box
        { MB_YESNO | MB_DEFBUTTON4, IDYES },
        { 7, 0 }, // no such button set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(win::MessageBoxDefaultButton(c.type), c.button);
    }
}

TEST(MessageBox, ProgramSinkShowsTheLayerBoxAndEnterTakesTheDefault)
{
    // With a null sink MessageBox opens its own window instead of handing the request to the
    // recorder.
    const win::MessageBoxSink recorder = win::SetMessageBoxSink(nullptr);
    std::string caption;
    std::vector<std::string> buttons;
    // The step has to be registered first, since MessageBox does not return until the box is
    // answered. It runs while the box is open, reads the window and then presses Enter.
    testsupport::ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        char text[64] = {};
        GetWindowText(loop.window, text, sizeof text);
        caption = text;
        // Every child is collected, whatever its kind, so the comparison below also requires that
        // the three buttons are the only children.
        for (HWND c = GetWindow(loop.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            GetWindowText(c, text, sizeof text);
            buttons.push_back(text);
        }
        testsupport::Input::Key(VK_RETURN);
    });
    const int answer = MessageBox(nullptr, "Save changes?", "Veltrane", MB_YESNOCANCEL | MB_DEFBUTTON2);
    win::SetMessageBoxSink(recorder);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(caption, "Veltrane");
    EXPECT_EQ(buttons, (std::vector<std::string> { "&Yes", "&No", "Cancel" }));
}

TEST(MessageBox, ScriptAnswersInOrderAndRecordsTheBoxes)
{
    MessageBoxScript::ExpectText("Delete the node?", IDNO);
    // An answer of 0 leaves the choice to the box's default button. The second box has
    // MB_DEFBUTTON2 on OK and Cancel, so it returns IDCANCEL.
    MessageBoxScript::ExpectContaining("was not found", 0);
    EXPECT_EQ(MessageBox(nullptr, "Delete the node?", "Confirm", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "C:\\x.eds was not found.", nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);

    const auto shown = MessageBoxScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Delete the node?");
    EXPECT_EQ(shown[0].caption, "Confirm");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[0].id, 0u);
    EXPECT_EQ(shown[1].caption, "Error"); // a NULL caption, as Windows shows it
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
}

TEST(MessageBox, InvalidButtonSetFailsWithoutABox)
{
    // Clearing the error first ensures that the code read below was set by this call.
    SetLastError(0);
    EXPECT_EQ(MessageBox(nullptr, "x", "y", 0x0000000F), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST(MessageBox, UnscriptedOrMismatchedBoxesFailTheTest)
{
    // The statement inside EXPECT_NONFATAL_FAILURE cannot use the test's non-static locals, so the
    // answer is kept in a static.
    static int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = MessageBox(nullptr, "Surprise", "x", MB_YESNO | MB_DEFBUTTON2),
        "unexpected message box \"Surprise\"");
    EXPECT_EQ(answer, IDNO); // the default button

    MessageBoxScript::ExpectText("First", IDOK);
    EXPECT_NONFATAL_FAILURE(MessageBox(nullptr, "Second", "x", MB_OK), "the script expected a box reading \"First\"");
    EXPECT_EQ(MessageBoxScript::PendingCount(), 1u); // the mismatch used nothing
    // The expectation that survived the mismatch is used up here, so nothing is left over at the
    // end of the test.
    EXPECT_EQ(MessageBox(nullptr, "First", "x", MB_OK), IDOK);

    // IDYES does not exist on a box with only OK. The script reports that, and the call returns
    // the default button instead.
    MessageBoxScript::ExpectText("Only OK", IDYES);
    EXPECT_NONFATAL_FAILURE(answer = MessageBox(nullptr, "Only OK", "x", MB_OK), "is not a button of");
    EXPECT_EQ(answer, IDOK);
}

TEST(MessageBox, AnswersLeftOverFailAtTearDown)
{
    MessageBoxScript::Expect(40000, IDOK);
    // The check empties the queue as well as reporting it, so the failure provoked here is not
    // raised a second time when the test ends.
    EXPECT_NONFATAL_FAILURE(MessageBoxScript::CheckAllAnswered(), "box 40000");
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
}

TEST(MessageBox, SuppressionScopeShowsARepeatOnce)
{
    // Without a scope every box is shown.
    MessageBoxScript::ExpectText("Table missing", IDOK);
    MessageBoxScript::ExpectText("Table missing", IDOK);
    MessageBox(nullptr, "Table missing", "x", MB_OKCANCEL);
    MessageBox(nullptr, "Table missing", "x", MB_OKCANCEL);

    // Inside a scope a box is recognised by its text and type, not by its caption. Three answers
    // serve four calls: the second call repeats the first under another caption, gets the
    // remembered IDCANCEL and takes nothing from the script.
    MessageBoxScript::ExpectText("Table missing", IDCANCEL);
    MessageBoxScript::ExpectText("Table missing", IDOK); // another type is another box
    MessageBoxScript::ExpectText("Other", IDOK);
    {
        win::MessageBoxSuppressionScope paint;
        EXPECT_EQ(MessageBox(nullptr, "Table missing", "x", MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(MessageBox(nullptr, "Table missing", "another caption", MB_OKCANCEL), IDCANCEL);
        EXPECT_EQ(MessageBox(nullptr, "Table missing", "x", MB_OKCANCEL | MB_ICONSTOP), IDOK);
        EXPECT_EQ(MessageBox(nullptr, "Other", "x", MB_OKCANCEL), IDOK);
    }
    // Two boxes were shown without a scope and three within it.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 5u);
}

// What has been shown is remembered until the outermost scope ends, so an inner scope neither
// starts afresh nor forgets on leaving. The two answers for A differ, IDNO and then IDYES, which
// proves that the last call really showed a new box rather than returning the remembered one.
TEST(MessageBox, NestedScopesShareWhatTheyShowed)
{
    MessageBoxScript::ExpectText("A", IDNO);
    MessageBoxScript::ExpectText("B", IDYES);
    MessageBoxScript::ExpectText("A", IDYES);
    {
        win::MessageBoxSuppressionScope action;
        EXPECT_EQ(MessageBox(nullptr, "A", "x", MB_YESNO), IDNO);
        {
            win::MessageBoxSuppressionScope reader;
            EXPECT_EQ(MessageBox(nullptr, "A", "x", MB_YESNO), IDNO); // the outer scope showed it
            EXPECT_EQ(MessageBox(nullptr, "B", "x", MB_YESNO), IDYES);
        }
        {
            win::MessageBoxSuppressionScope nextReader;
            EXPECT_EQ(MessageBox(nullptr, "B", "x", MB_YESNO), IDYES); // still remembered by the outer scope
        }
        EXPECT_EQ(MessageBox(nullptr, "B", "x", MB_YESNO), IDYES);
    }
    {
        win::MessageBoxSuppressionScope nextAction;
        EXPECT_EQ(MessageBox(nullptr, "A", "x", MB_YESNO), IDYES); // a new action shows it again
    }
    EXPECT_EQ(MessageBoxScript::Shown().size(), 3u);
}

TEST(MessageBox, RepeatWhileTheFirstIsOpenIsNotShown)
{
    // A repaint inside the box's own message loop asks for the same box again: it must not stack a second one.
    static int calls = 0;
    static int repeatAnswer = 0;
    const win::MessageBoxSink recorder = win::SetMessageBoxSink([](const win::MessageBoxRequest& box) {
        // Counting before the nested call keeps the sink from recursing without end if the repeat
        // did reach it; calls would then be 2 and the check below would fail.
        if (++calls == 1) {
            win::MessageBoxSuppressionScope repaint;
            repeatAnswer = MessageBox(nullptr, box.text.c_str(), "x", box.type);
        }
        // Retry differs from the default, Cancel, so the test can tell the two kinds of repeat
        // apart. One made while the box is open has no answer to reuse and gets the default; one
        // made afterwards gets this Retry.
        return IDRETRY;
    });
    int answer = 0;
    {
        win::MessageBoxSuppressionScope paint;
        answer = MessageBox(nullptr, "Icon table missing", "x", MB_RETRYCANCEL | MB_DEFBUTTON2);
        EXPECT_EQ(MessageBox(nullptr, "Icon table missing", "x", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
    }
    win::SetMessageBoxSink(recorder);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, IDRETRY);
    EXPECT_EQ(repeatAnswer, IDCANCEL); // the open box's default button
}

TEST(MessageBox, ScopeBelongsToItsThread)
{
    MessageBoxScript::ExpectText("Worker", IDOK);
    MessageBoxScript::ExpectText("Worker", IDOK);
    // This scope is open on the test's thread throughout, yet the worker has none of its own, so
    // both of its identical boxes are shown and each uses an answer.
    win::MessageBoxSuppressionScope paint;
    std::thread worker([] {
        MessageBox(nullptr, "Worker", "x", MB_OK);
        MessageBox(nullptr, "Worker", "x", MB_OK);
    });
    // Joining first ensures that both boxes are recorded before they are counted.
    worker.join();
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
}

} // namespace
