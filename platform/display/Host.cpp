// The host window through Qt: one QWindow showing the desktop raster 1:1, feeding mouse, keyboard, resize, close
// and drop events into a queue the window layer drains when it wakes. Qt reads the X connection on a thread of
// its own and wakes only its own event loop when it has read something, so the thread showing the window sleeps in
// that loop (WaitInHost), with the layer's descriptors as socket notifiers: a poll() on the X socket would miss
// every event the reader thread took first.
#include "display/Host.h"
#include "display/HostKeys.h"
#include "display/QtRuntime.h"

#include <QBackingStore>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <utility>

namespace display {
namespace {

class HostWindow;

struct HostState {
    bool started = false;
    int signalPipe[2] = { -1, -1 };
    void* xConnection = nullptr;
    int (*xFlush)(void*) = nullptr;
    HostWindow* window = nullptr; // lives for the whole run: Qt tears windows down badly at exit
    // The thread that started the host takes its events; other threads ask, so hostThread is set before these.
    std::thread::id hostThread;
    std::atomic<bool> signalReady { false };
    std::atomic<bool> windowOpen { false };
    std::vector<HostEvent> queue;
};

HostState& state()
{
    static HostState s;
    return s;
}

bool EnvIs(const char* name, const char* value)
{
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

// Asks libxcb (loaded anyway with Qt's xcb platform) whether the display answers, so that a dead DISPLAY falls
// back to the in-memory desktop instead of Qt aborting the program.
bool DisplayAnswers()
{
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(lib, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(lib, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(lib, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return false;
    void* connection = connect(nullptr, nullptr);
    const bool ok = connection && hasError(connection) == 0;
    if (connection)
        disconnect(connection);
    return ok;
}

// The window's pictures go out in Qt's X request buffer; sending it at once after a present shows the frame now,
// not when Qt next happens to flush.
void FindXFlush()
{
    HostState& s = state();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return;
    using Flush = int (*)(void*);
    const auto flush = reinterpret_cast<Flush>(dlsym(lib, "xcb_flush"));
    if (!flush)
        return;
    s.xConnection = x11->connection();
    s.xFlush = flush;
}

void SendToServer()
{
    const HostState& s = state();
    if (s.xFlush)
        s.xFlush(s.xConnection);
}

void Queue(HostEvent event) { state().queue.push_back(std::move(event)); }

int ButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 3;
    default:
        return 0;
    }
}

class HostWindow : public QWindow {
public:
    HostWindow()
        : store_(this)
    {
        setSurfaceType(QSurface::RasterSurface);
        setMinimumSize(QSize(320, 240));
    }

    QBackingStore& Store() { return store_; }

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (isExposed()) {
            store_.flush(QRegion(QRect(QPoint(0, 0), size())));
            SendToServer();
        }
    }

    void resizeEvent(QResizeEvent* e) override
    {
        store_.resize(e->size());
        HostEvent event;
        event.kind = HostEvent::Kind::Resize;
        event.width = e->size().width();
        event.height = e->size().height();
        Queue(event);
    }

    void mouseMoveEvent(QMouseEvent* e) override { QueueMouse(HostEvent::Kind::MouseMove, e, 0); }
    void mousePressEvent(QMouseEvent* e) override { QueueMouse(HostEvent::Kind::MouseDown, e, ButtonNumber(e->button())); }
    // The toolkit delivers the second press of a double click as a press already; the layer tells double clicks
    // itself, by class style. Passing this event on as well would press a third time, into whatever the double
    // click opened (an in-place editor under the mouse losing its selected text).
    void mouseDoubleClickEvent(QMouseEvent*) override { }
    void mouseReleaseEvent(QMouseEvent* e) override { QueueMouse(HostEvent::Kind::MouseUp, e, ButtonNumber(e->button())); }

    void wheelEvent(QWheelEvent* e) override
    {
        const QPoint angle = e->angleDelta();
        const QPoint at = e->position().toPoint();
        for (const bool horizontal : { false, true }) {
            const int delta = horizontal ? angle.x() : angle.y();
            if (delta == 0)
                continue;
            HostEvent event;
            event.kind = HostEvent::Kind::Wheel;
            event.x = at.x();
            event.y = at.y();
            event.delta = delta;
            event.horizontal = horizontal;
            Queue(event);
        }
    }

    void keyPressEvent(QKeyEvent* e) override { QueueKey(HostEvent::Kind::KeyDown, e); }
    void keyReleaseEvent(QKeyEvent* e) override { QueueKey(HostEvent::Kind::KeyUp, e); }

    void focusOutEvent(QFocusEvent*) override
    {
        HostEvent event;
        event.kind = HostEvent::Kind::FocusOut;
        Queue(event);
    }

    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Close: {
            // The desktop decides: its first top-level window gets WM_CLOSE.
            e->ignore();
            HostEvent event;
            event.kind = HostEvent::Kind::Close;
            Queue(event);
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            if (!LocalFiles(drag->mimeData()).empty())
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            HostEvent event;
            event.kind = HostEvent::Kind::Drop;
            event.files = LocalFiles(drop->mimeData());
            if (event.files.empty())
                return true;
            const QPoint at = drop->position().toPoint();
            event.x = at.x();
            event.y = at.y();
            drop->acceptProposedAction();
            Queue(event);
            return true;
        }
        default:
            return QWindow::event(e);
        }
    }

private:
    static std::vector<std::string> LocalFiles(const QMimeData* data)
    {
        std::vector<std::string> files;
        if (!data || !data->hasUrls())
            return files;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files.push_back(url.toLocalFile().toStdString());
        return files;
    }

    void QueueMouse(HostEvent::Kind kind, QMouseEvent* e, int button)
    {
        if (kind != HostEvent::Kind::MouseMove && button == 0)
            return;
        const QPoint at = e->position().toPoint();
        HostEvent event;
        event.kind = kind;
        event.x = at.x();
        event.y = at.y();
        event.button = button;
        Queue(event);
    }

    void QueueKey(HostEvent::Kind kind, QKeyEvent* e)
    {
        // X repeats a held key as release-press pairs; Windows only repeats the press.
        if (kind == HostEvent::Kind::KeyUp && e->isAutoRepeat())
            return;
        const HostKey key = TranslateHostKey(e->key(), e->nativeVirtualKey(),
            (e->modifiers() & Qt::KeypadModifier) != 0);
        if (key.virtualKey == 0) {
            // A key the layer has no code for may still type text.
            if (kind == HostEvent::Kind::KeyDown && !e->text().isEmpty()) {
                HostEvent text;
                text.kind = HostEvent::Kind::Text;
                text.text = e->text().toStdString();
                Queue(text);
            }
            return;
        }
        HostEvent event;
        event.kind = kind;
        event.key = key.virtualKey;
        event.keypad = key.keypad;
        event.autoRepeat = e->isAutoRepeat();
        if (kind == HostEvent::Kind::KeyDown)
            event.text = e->text().toStdString();
        Queue(event);
    }

    QBackingStore store_;
};

void OnScreenshotSignal(int)
{
    const int saved = errno;
    const char byte = 's';
    [[maybe_unused]] const ssize_t n = write(state().signalPipe[1], &byte, 1);
    errno = saved;
}

void InstallScreenshotSignal()
{
    HostState& s = state();
    if (pipe2(s.signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        s.signalPipe[0] = s.signalPipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnScreenshotSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

void OpenWindow(int& width, int& height)
{
    HostState& s = state();
    EnsureQtApplication();
    s.window = new HostWindow;
    s.window->setTitle(QStringLiteral("Veltrane"));
    s.window->resize(width, height);
    // Made but not shown: the window appears with the first desktop presented (PresentDesktop), never black while
    // the program builds its windows.
    s.window->create();
    s.window->Store().resize(s.window->size());
    width = s.window->width();
    height = s.window->height();
    // The first resize event only repeats the size asked for.
    s.queue.clear();
    FindXFlush();
    s.windowOpen.store(true, std::memory_order_release);
}

bool Readable(int fd)
{
    if (fd < 0)
        return false;
    pollfd p { fd, POLLIN, 0 };
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void Drain(int fd)
{
    if (fd < 0)
        return;
    char buffer[64];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

std::filesystem::path ConfigFolder()
{
    if (EnvSet("VELTRANE_HOME"))
        return std::getenv("VELTRANE_HOME");
    if (EnvSet("XDG_CONFIG_HOME"))
        return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "veltrane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".config" / "veltrane";
}

Qt::CursorShape QtShape(HostCursor cursor)
{
    switch (cursor) {
    case HostCursor::Arrow:
        return Qt::ArrowCursor;
    case HostCursor::IBeam:
        return Qt::IBeamCursor;
    case HostCursor::Wait:
        return Qt::WaitCursor;
    case HostCursor::Cross:
        return Qt::CrossCursor;
    case HostCursor::UpArrow:
        return Qt::UpArrowCursor;
    case HostCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case HostCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case HostCursor::SizeWE:
        return Qt::SizeHorCursor;
    case HostCursor::SizeNS:
        return Qt::SizeVerCursor;
    case HostCursor::SizeAll:
        return Qt::SizeAllCursor;
    case HostCursor::No:
        return Qt::ForbiddenCursor;
    case HostCursor::Hand:
        return Qt::PointingHandCursor;
    case HostCursor::AppStarting:
        return Qt::BusyCursor;
    case HostCursor::Help:
        return Qt::WhatsThisCursor;
    case HostCursor::Hidden:
        return Qt::BlankCursor;
    }
    return Qt::ArrowCursor;
}


struct HostDecision {
    HostKind kind = HostKind::Memory;
    bool test = false; // a test on a platform of its own: nothing of the host at all
};

const HostDecision& Decision()
{
    static const HostDecision decision = [] {
        HostDecision d;
        const bool none = EnvIs("VELTRANE_DISPLAY", "none");
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0) {
            d.test = !none; // tests run on "offscreen"
            return d;
        }
        if (none)
            return d;
        if (!EnvSet("DISPLAY") || !DisplayAnswers()) {
            std::fprintf(stderr, "veltrane: no display to show the desktop on; it lives in memory only\n");
            return d;
        }
        d.kind = HostKind::Window;
        return d;
    }();
    if (decision.kind == HostKind::Memory && !EnvSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1); // Qt must never try a display that is not there
    return decision;
}

} // namespace

HostKind CurrentHostKind() { return Decision().kind; }

void StartHost(int& width, int& height)
{
    HostState& s = state();
    if (s.started)
        return;
    s.started = true;
    const HostDecision& decision = Decision();
    if (decision.test)
        return;
    s.hostThread = std::this_thread::get_id();
    InstallScreenshotSignal();
    s.signalReady.store(s.signalPipe[0] >= 0, std::memory_order_release);
    if (decision.kind == HostKind::Window)
        OpenWindow(width, height);
}

bool HostShowsDesktop() { return state().window != nullptr; }

void PresentDesktop(const Raster& desktop, const RasterRect& area)
{
    HostState& s = state();
    if (!s.window || desktop.IsEmpty())
        return;
    QBackingStore& store = s.window->Store();
    if (store.size() != s.window->size())
        store.resize(s.window->size());
    const QRect rect = QRect(area.left, area.top, area.Width(), area.Height())
                           .intersected(QRect(0, 0, desktop.width, desktop.height))
                           .intersected(QRect(QPoint(0, 0), store.size()));
    if (rect.isEmpty())
        return;
    const QImage image(reinterpret_cast<const uchar*>(desktop.pixels.data()), desktop.width, desktop.height,
        desktop.width * 4, QImage::Format_RGB32);
    const QRegion region(rect);
    store.beginPaint(region);
    if (QPaintDevice* device = store.paintDevice()) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect.topLeft(), image, rect);
    }
    store.endPaint();
    if (!s.window->isVisible()) {
        s.window->show();
        s.window->requestActivate();
    }
    // Until the first expose the window shows nothing: exposeEvent then flushes the whole store.
    if (s.window->isExposed())
        store.flush(region);
    SendToServer();
}

int HostEventFd()
{
    const HostState& s = state();
    const bool here = s.signalReady.load(std::memory_order_acquire) && std::this_thread::get_id() == s.hostThread;
    return here ? s.signalPipe[0] : -1;
}

bool WaitsInHost()
{
    const HostState& s = state();
    return s.windowOpen.load(std::memory_order_acquire) && std::this_thread::get_id() == s.hostThread;
}

int WaitInHost(std::vector<pollfd>& fds, int timeoutMs, bool& hostEvents)
{
    HostState& s = state();
    hostEvents = false;
    // Notifiers live for this wait only: a descriptor may be closed once the wait returns.
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    std::set<std::pair<int, int>> notified;
    const auto notify = [&](int fd, QSocketNotifier::Type type) {
        if (fd < 0 || !notified.insert({ fd, static_cast<int>(type) }).second)
            return;
        notifiers.push_back(std::make_unique<QSocketNotifier>(fd, type));
    };
    for (const pollfd& p : fds) {
        if (p.events & POLLIN)
            notify(p.fd, QSocketNotifier::Read);
        if (p.events & POLLOUT)
            notify(p.fd, QSocketNotifier::Write);
    }
    bool timedOut = timeoutMs == 0;
    QTimer timer;
    if (timeoutMs > 0) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
        timer.start(timeoutMs);
    }
    // What the reader thread has queued already is taken (and what was drawn is sent) before looking at anything.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        const int n = poll(fds.data(), fds.size(), 0);
        hostEvents = !s.queue.empty();
        if (n != 0 || hostEvents || timedOut)
            return n;
        // Sleeps until the reader thread wakes the loop, a notifier's descriptor is ready or the timer runs out.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TakeHostEvents(std::vector<HostEvent>& out)
{
    HostState& s = state();
    if (s.window)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (Readable(s.signalPipe[0])) {
        Drain(s.signalPipe[0]);
        HostEvent event;
        event.kind = HostEvent::Kind::Screenshot;
        s.queue.push_back(event);
    }
    for (HostEvent& event : s.queue)
        out.push_back(std::move(event));
    s.queue.clear();
}

void SetHostCursor(HostCursor cursor)
{
    HostState& s = state();
    if (s.window)
        s.window->setCursor(QCursor(QtShape(cursor)));
}

bool SaveRasterPng(const Raster& raster, const std::string& path)
{
    if (raster.IsEmpty())
        return false;
    const QImage image(reinterpret_cast<const uchar*>(raster.pixels.data()), raster.width, raster.height,
        raster.width * 4, QImage::Format_RGB32); // screens are opaque
    return image.save(QString::fromStdString(path), "PNG");
}

std::string SaveDesktopScreenshot(const Raster& desktop)
{
    namespace fs = std::filesystem;
    const fs::path folder = ConfigFolder() / "screenshots";
    std::error_code ec;
    fs::create_directories(folder, ec);
    int next = 1;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        int n = 0;
        const std::string name = entry.path().filename().string();
        if (std::sscanf(name.c_str(), "desktop-%d.png", &n) == 1 && n >= next)
            next = n + 1;
    }
    const std::string path = (folder / ("desktop-" + std::to_string(next) + ".png")).string();
    if (!SaveRasterPng(desktop, path))
        return {};
    std::printf("Screenshot: %s\n", path.c_str());
    std::fflush(stdout);
    return path;
}

} // namespace display
