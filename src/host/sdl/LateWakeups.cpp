/*
 * Puts an error handler in front of Xlib's current one and later waits for the server's
 * outstanding answers while it is still in place.
 */
#include "host/sdl/LateWakeups.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace zizuvu {

namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler handler);
using Sync = int (*)(Display* display, Bool discard);

XErrorHandler previous = nullptr;
// Set only once the handler is installed, so null also tells SettleLateWakeups that there is
// nothing to wait for.
Display* windowDisplay = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous ? previous(display, error) : 0;
}

}  // namespace

void LetLateWakeupsPass(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL fills in the window details only for a caller that states its version first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Only the Xlib that SDL has already loaded: the program does not link it.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  if (const auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    previous = set(OnXError);
    windowDisplay = info.info.x11.display;
  }
  // Gives back only the reference taken by dlopen here; SDL's own keeps the library loaded.
  dlclose(xlib);
}

void SettleLateWakeups() {
  if (!windowDisplay) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  // XSync returns once the server has handled all requests sent, so late errors reach OnXError
  // now; False keeps queued events.
  if (const auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"))) sync(windowDisplay, False);
  dlclose(xlib);
}

}  // namespace zizuvu
