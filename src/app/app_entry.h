#pragma once

#include <QtGlobal>

class QWidget;
namespace zelk {
class PlatformRegistry;
}

#if defined(ZELK_APP_BUILDING)
#define ZELK_APP_EXPORT Q_DECL_EXPORT
#else
#define ZELK_APP_EXPORT Q_DECL_IMPORT
#endif

// The one function the host resolves in the application library. `args` are the
// command-line arguments after the program name, as UTF-8; `window` is the host's main
// window, whose central area the application fills; `platform` holds the platform services
// the host registered, which stay alive as long as the window. Returns 0 when the
// application was built, non-zero when it could not be.
extern "C" ZELK_APP_EXPORT int zelkbooks_app_main(int argc, const char* const* args, QWidget* window,
                                                  zelk::PlatformRegistry* platform);

// The name under which the host looks the entry up.
inline constexpr const char* kAppEntrySymbol = "zelkbooks_app_main";
using AppEntryFunction = int (*)(int, const char* const*, QWidget*, zelk::PlatformRegistry*);
