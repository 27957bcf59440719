#include "win/messagebox.h"

#include "win/errors.h"
#include "win/synch.h"

#include <mutex>
#include <utility>

namespace win {
namespace {

struct SinkState {
    std::mutex mutex;
    MessageBoxSink sink;
};

// Never destroyed: a global's destructor may still report a failure after main returns.
SinkState& Sinks()
{
    static SinkState* state = new SinkState;
    return *state;
}

// What the open suppression scopes of a thread have shown.
struct Suppression {
    struct Shown {
        std::string text;
        UINT type;
        int answer;
        bool open; // the box is still up: its answer is not known yet
    };
    int depth = 0;
    std::vector<Shown> shown;
};

Suppression& ThreadSuppression()
{
    thread_local Suppression suppression;
    return suppression;
}


int CallSink(const MessageBoxRequest& request)
{
    MessageBoxSink sink;
    {
        SinkState& state = Sinks();
        std::lock_guard lock(state.mutex);
        sink = state.sink;
    }
    return sink ? sink(request) : ShowLayerMessageBox(request);
}

} // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    SinkState& state = Sinks();
    std::lock_guard lock(state.mutex);
    return std::exchange(state.sink, std::move(sink));
}

std::vector<int> MessageBoxButtons(UINT type)
{
    std::vector<int> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OK: buttons = { IDOK }; break;
    case MB_OKCANCEL: buttons = { IDOK, IDCANCEL }; break;
    case MB_ABORTRETRYIGNORE: buttons = { IDABORT, IDRETRY, IDIGNORE }; break;
    case MB_YESNOCANCEL: buttons = { IDYES, IDNO, IDCANCEL }; break;
    case MB_YESNO: buttons = { IDYES, IDNO }; break;
    case MB_RETRYCANCEL: buttons = { IDRETRY, IDCANCEL }; break;
    case MB_CANCELTRYCONTINUE: buttons = { IDCANCEL, IDTRYAGAIN, IDCONTINUE }; break;
    default: return buttons;
    }
    if (type & MB_HELP)
        buttons.push_back(IDHELP);
    return buttons;
}

int MessageBoxDefaultButton(UINT type)
{
    const std::vector<int> buttons = MessageBoxButtons(type);
    if (buttons.empty())
        return 0;
    const size_t index = (type & MB_DEFMASK) >> 8;
    // The Help button never closes a box, so it cannot be the answer.
    if (index < buttons.size() && buttons[index] != IDHELP)
        return buttons[index];
    return buttons.front();
}

const char* MessageBoxButtonName(int button)
{
    switch (button) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDCLOSE: return "Close";
    case IDHELP: return "Help";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
    }
}

int ShowMessageBox(const MessageBoxRequest& request)
{
    if (MessageBoxButtons(request.type).empty()) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    Suppression& suppression = ThreadSuppression();
    if (suppression.depth == 0)
        return CallSink(request);
    for (const Suppression::Shown& shown : suppression.shown) {
        if (shown.text == request.text && shown.type == request.type)
            return shown.open ? MessageBoxDefaultButton(request.type) : shown.answer;
    }
    // An index, not a reference: boxes shown from the sink's own message loop may grow the list meanwhile. The
    // entry outlives the call because the scope that holds it is open on this thread's stack below us.
    const size_t index = suppression.shown.size();
    suppression.shown.push_back({ request.text, request.type, 0, true });
    const int answer = CallSink(request);
    suppression.shown[index].answer = answer;
    suppression.shown[index].open = false;
    return answer;
}

MessageBoxSuppressionScope::MessageBoxSuppressionScope() { ++ThreadSuppression().depth; }

MessageBoxSuppressionScope::~MessageBoxSuppressionScope()
{
    Suppression& suppression = ThreadSuppression();
    if (--suppression.depth == 0)
        suppression.shown.clear();
}

} // namespace win

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    if (win::IsWorkerThread()) // boxes belong to the user-interface thread: a worker posts its result instead
        return win::RefuseOnWorker("MessageBox"), 0;
    win::MessageBoxRequest request;
    request.owner = owner;
    request.text = text ? text : "";
    request.caption = caption ? caption : "Error";
    request.type = type;
    return win::ShowMessageBox(request);
}
