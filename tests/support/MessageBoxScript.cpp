/*
 * Plays the user for message boxes. Expectations queue up in order; the per-test hook installs
 * Answer as the sink, and for each box Answer settles under the recorder's mutex which button is
 * meant, records the box and then shows it with a step that presses that button. The lock is
 * released before the box opens, because the step may run test code that adds expectations or
 * opens more boxes. At tear-down the expectations left over are reported before everything is
 * cleared.
 */
#include "support/MessageBoxScript.h"

#include "support/Harness.h"
#include "support/Input.h"

#include "win/controls.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <sstream>
#include <utility>

namespace testsupport {
namespace {

// match decides whether id or text is compared; the other one plays no part.
struct Expectation {
    enum class Match { Id, Text, Containing } match;
    UINT id = 0;
    std::string text;
    int answer = 0;
    std::function<void()> whileOpen;
    int key = 0; // answered by this key instead of a click

    bool Matches(const win::MessageBoxRequest& box) const
    {
        switch (match) {
        case Match::Id: return box.id == id;
        case Match::Text: return box.text == text;
        case Match::Containing: return box.text.find(text) != std::string::npos;
        }
        return false;
    }

    std::string Describe() const
    {
        switch (match) {
        case Match::Id: return "box " + std::to_string(id);
        case Match::Text: return "a box reading \"" + text + "\"";
        case Match::Containing: return "a box containing \"" + text + "\"";
        }
        return {};
    }
};

// mutex guards the other three members. accepted is called with it held, so that function must not
// call MessageBoxScript members, which lock the same non-recursive mutex.
struct Recorder {
    std::mutex mutex;
    std::deque<Expectation> script;
    std::vector<ShownMessageBox> shown;
    std::function<bool(const std::string&)> accepted;
};

Recorder& TheRecorder()
{
    static Recorder recorder;
    return recorder;
}

// The id is written before std::hex, which stays in force for later numbers on the stream.
std::string Describe(const win::MessageBoxRequest& box)
{
    std::ostringstream text;
    text << "message box";
    if (box.id)
        text << " " << box.id;
    text << " \"" << box.text << "\" (caption \"" << box.caption << "\", type 0x" << std::hex << box.type << ")";
    return text.str();
}

// An unexpected box leaves the queue alone: with A then B scripted, a box X fails the test, gets
// its default button, and A still waits for the next box.
int Answer(const win::MessageBoxRequest& box)
{
    const int fallback = win::MessageBoxDefaultButton(box.type);
    ShownMessageBox record { box.id, box.text, box.caption, box.type, box.helpId, fallback, false };
    std::string failure;
    std::function<void()> whileOpen;
    int key = 0;
    {
        Recorder& recorder = TheRecorder();
        std::lock_guard lock(recorder.mutex);
        // The script comes first: accepted is asked only about a box the next expectation does not
        // match.
        const bool next = !recorder.script.empty() && recorder.script.front().Matches(box);
        if (!next && recorder.accepted && recorder.accepted(box.text)) {
            record.expected = true;
        } else if (recorder.script.empty()) {
            failure = "unexpected " + Describe(box);
        } else if (!recorder.script.front().Matches(box)) {
            failure = "unexpected " + Describe(box) + "; the script expected " + recorder.script.front().Describe();
        } else {
            const int scripted = recorder.script.front().answer;
            whileOpen = std::move(recorder.script.front().whileOpen);
            key = recorder.script.front().key;
            recorder.script.pop_front();
            record.expected = true;
            const auto buttons = win::MessageBoxButtons(box.type);
            // Scripting IDYES for a box with only OK uses up the expectation, reports the failure
            // and keeps the default button as the answer, so the box can still be closed.
            if (scripted != 0 && std::find(buttons.begin(), buttons.end(), scripted) == buttons.end())
                failure = "scripted answer " + std::to_string(scripted) + " is not a button of " + Describe(box);
            else if (scripted != 0)
                record.answer = scripted;
        }
        // Recorded before the box opens, so boxes raised by whileOpen come after it and Shown()
        // called from there already includes it.
        recorder.shown.push_back(record);
    }
    if (!failure.empty())
        ADD_FAILURE() << failure;
    // The box really shows; the script presses its button once the box's loop has nothing else to do.
    const int intended = record.answer;
    // whileOpen is emptied before it runs, so it cannot run twice if the step is entered again. It
    // can be captured by reference because the call returns only with the box's answer.
    const int answer = win::ShowLayerMessageBox(box, [intended, key, &whileOpen](HWND hwnd) {
        // Outside the recorder's lock: the step may show further boxes.
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        if (key) {
            // The box's loop turns the key into messages next; a box that ignores it idles with no step left,
            // which fails the test.
            Input::Key(key);
            return;
        }
        if (!IsWindow(hwnd))
            ADD_FAILURE() << "the box closed while its scripted step ran";
        else if (const HWND button = GetDlgItem(hwnd, intended))
            SendMessage(button, BM_CLICK, 0, 0);
        else
            ADD_FAILURE() << "the box has no button " << intended;
    });
    // This also checks the keyboard route, where nothing else ties the key to the expected answer.
    if (answer != intended)
        ADD_FAILURE() << Describe(box) << " answered " << answer << " where the script pressed " << intended;
    return answer;
}

void Add(Expectation expectation)
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.script.push_back(std::move(expectation));
}

void Reset()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.script.clear();
    recorder.shown.clear();
    recorder.accepted = nullptr;
}

// Tear-down checks before Reset, which would throw the unused expectations away.
const PerTestHook s_hook(
    [] {
        Reset();
        win::SetMessageBoxSink(Answer);
    },
    [] {
        MessageBoxScript::CheckAllAnswered();
        win::SetMessageBoxSink(nullptr);
        Reset();
    });

} // namespace

void MessageBoxScript::Expect(UINT id, int answer) { Add({ Expectation::Match::Id, id, {}, answer, nullptr }); }

void MessageBoxScript::ExpectRunning(UINT id, std::function<void()> whileOpen, int answer)
{
    Add({ Expectation::Match::Id, id, {}, answer, std::move(whileOpen) });
}

void MessageBoxScript::ExpectKeyed(const std::string& text, int vk, int answer)
{
    Add({ Expectation::Match::Text, 0, text, answer, nullptr, vk });
}

void MessageBoxScript::ExpectText(const std::string& text, int answer)
{
    Add({ Expectation::Match::Text, 0, text, answer, nullptr });
}

void MessageBoxScript::ExpectContaining(const std::string& fragment, int answer)
{
    Add({ Expectation::Match::Containing, 0, fragment, answer, nullptr });
}

// A later call replaces the earlier function.
void MessageBoxScript::AcceptWhere(std::function<bool(const std::string& text)> known)
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    recorder.accepted = std::move(known);
}

std::vector<ShownMessageBox> MessageBoxScript::Shown()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    return recorder.shown;
}

size_t MessageBoxScript::PendingCount()
{
    Recorder& recorder = TheRecorder();
    std::lock_guard lock(recorder.mutex);
    return recorder.script.size();
}

// Swapping the queue out leaves it empty, so a second call reports nothing, and failures are
// raised without the lock.
void MessageBoxScript::CheckAllAnswered()
{
    std::deque<Expectation> left;
    {
        Recorder& recorder = TheRecorder();
        std::lock_guard lock(recorder.mutex);
        left.swap(recorder.script);
    }
    for (const Expectation& expectation : left)
        ADD_FAILURE() << "the test ended before " << expectation.Describe() << " was shown";
}

} // namespace testsupport
