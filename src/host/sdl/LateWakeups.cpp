#include "host/sdl/LateWakeups.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace zizuvu {

namespace {

using SetErrorHandler = XErrorHandler (*)(XErrorHandler handler);

XErrorHandler previous = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous ? previous(display, error) : 0;
}

}  // namespace

void LetLateWakeupsPass() {
  // Only the Xlib that SDL has already loaded: the program does not link it.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  if (const auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    previous = set(OnXError);
  }
  dlclose(xlib);
}

}  // namespace zizuvu
