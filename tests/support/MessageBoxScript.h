// Message boxes in tests: every box of every test goes to a recorder that answers from the test's script. The box
// really shows (screenshots see it) and the script presses its button when the box's loop runs idle. A box the
// script does not expect fails the test with its text and gets its default button pressed; answers still scripted
// when the test ends fail it too.
#pragma once

#include "win/messagebox.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ShownMessageBox {
    UINT id = 0; // string-table id for the framework's boxes by id, else 0
    std::string text;
    std::string caption;
    UINT type = 0; // as shown: the framework adds its default icon (afx/AfxResources.h)
    DWORD helpId = 0;
    int answer = 0;
    bool expected = false;
};

class MessageBoxScript {
public:
    // Scripted answers are used in order: each box must match the next one. An answer of 0 presses the box's
    // default button; an answer that is not one of the box's buttons fails the test.
    static void Expect(UINT id, int answer = 0);
    static void ExpectText(const std::string& text, int answer = 0);
    static void ExpectContaining(const std::string& fragment, int answer = 0);
    // As Expect, and while the box is open (from inside its loop, once it runs idle) whileOpen runs before the
    // answer is pressed: a test can advance virtual time or tick timers and see what happens behind a box.
    static void ExpectRunning(UINT id, std::function<void()> whileOpen, int answer = 0);
    // A box reading text answered from the keyboard: the key vk is pressed while the box shows and the box's own
    // loop handles it as it would a user's; the box must end with answer (not 0).
    static void ExpectKeyed(const std::string& text, int vk, int answer);

    // Boxes whose text known accepts are answered with their default button when the script's next answer is not
    // for them, for the rest of the test: for runs whose boxes a test cannot know in advance (it reads Shown()).
    static void AcceptWhere(std::function<bool(const std::string& text)> known);

    // The boxes shown so far in this test, in order (boxes a suppression scope held back are not shown).
    static std::vector<ShownMessageBox> Shown();
    static size_t PendingCount();

    // Fails the test for every scripted answer not used, and forgets them; the harness calls it at tear-down.
    static void CheckAllAnswered();
};

} // namespace testsupport
