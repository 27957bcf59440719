// Pumping the test thread's queue until nothing is left, and the scripted steps of modal loops.
#pragma once

#include "win/modalloop.h"
#include "win/window.h"

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

constexpr int kPumpBudget = 10000;

// Retrieves and dispatches sent, posted and input messages, paint and the timers due now, then runs the
// framework's idle pass, until nothing is left. More than budget messages fails the test with the tail of the
// message trace (a window that invalidates itself for ever, a message posting itself). WM_QUIT stops the pump and
// stays queued. False when the budget ran out or WM_QUIT was met.
bool Pump(int budget = kPumpBudget);
// For the rest of the test, a pump inside a modal loop (a dialog's, a box's, a blocking socket's) runs no idle pass
// of the framework, as the program's own modal loops run none: the toolbars' and menus' update waits for the
// loop's end. For tests that drive long operations from inside a dialog's loop, where those passes cost most.
void PumpWithoutIdleInModalLoops();

// For what another thread or a socket brings: pumps, and waits (for real) on the thread's queue and its watched
// sockets between pumps, until done holds or limit of real time passed. True when done held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

// The last messages delivered to window procedures, oldest first, one a line ("sent"/"disp", window, message).
std::string TraceTail(size_t count = 40);

// A step for the next idle modal loop that matches (or any loop, when matches is empty): runs inside the loop
// when it has nothing else to do, typically to press a button or end the loop. Steps run in the order given.
// A loop idle with no step for it moves virtual time to the next timer (up to kModalTimeBudgetMs in one loop), and
// with neither fails the test with a dump of its window; the layer then posts WM_QUIT so the loops end.
void ScriptModalStep(std::function<bool(const win::ModalLoop&)> matches, std::function<void(win::ModalLoop&)> step);
// A step for the next idle loop whose kind is kind ("dialog", "messagebox", "menu" ...). A handler's own
// PeekMessage loop (win::kApplicationLoopKind) runs only steps given by that kind: a loop with nothing scripted goes
// on, its Sleep moving the virtual clock, until kModalTimeBudgetMs pass and the test fails with a window dump.
void ScriptModalStep(const std::string& kind, std::function<void(win::ModalLoop&)> step);
size_t PendingModalSteps();

// A step that answers every idle modal loop it matches while it lives, after the ordered steps (for loops a test
// cannot count in advance: the questions a fault may or may not bring). The latest standing step is asked first.
class StandingModalStep {
public:
    StandingModalStep(std::function<bool(const win::ModalLoop&)> matches, std::function<void(win::ModalLoop&)> step);
    ~StandingModalStep();
    StandingModalStep(const StandingModalStep&) = delete;
    StandingModalStep& operator=(const StandingModalStep&) = delete;

private:
    unsigned long long id_;
};
constexpr unsigned long long kModalTimeBudgetMs = 600000;

// The name of a window message ("WM_PAINT", "WM_USER+5", "0xC001").
std::string MessageName(UINT message);

} // namespace testsupport
