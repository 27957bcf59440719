#include "display/QtRuntime.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

// The leak checker's interface, present only in sanitizer builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace display {
namespace {

std::atomic<bool> g_created { false };

bool Unset(const char* name)
{
    const char* value = std::getenv(name);
    return !value || !*value;
}

// Nothing in this process may abort for want of a screen: with no display to reach, the offscreen platform serves.
void ChoosePlatform()
{
    const char* display = std::getenv("VELTRANE_DISPLAY");
    const bool none = display && std::string_view(display) == "none";
    if (none || (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("QT_QPA_PLATFORM")))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace

void EnsureQtApplication()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication::instance()) {
            g_created = true;
            return;
        }
        ChoosePlatform();
        const KeptForTheRun kept;
        // The application object lives for the whole run; its arguments must outlive it.
        static int argc = 1;
        static char name[] = "veltrane";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
        g_created = true;
    });
}

bool QtApplicationExists() { return g_created.load(); }

KeptForTheRun::KeptForTheRun()
{
    if (__lsan_disable)
        __lsan_disable();
}

KeptForTheRun::~KeptForTheRun()
{
    if (__lsan_enable)
        __lsan_enable();
}

} // namespace display

// The toolkit's font database keeps fontconfig's patterns for the whole run without freeing them at exit; the
// leak checker of the sanitizer builds must not count them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\n";
}
