#pragma once

#include <SDL.h>

namespace zizuvu {

// SDL 2.26 on X11 may wake its event wait with a message sent to a window
// that is already gone (a wake-up asked for while the window was being
// destroyed at the end of the run), and Xlib's default answer to the
// server's "BadWindow" is to end the program with code 1. This lets that
// one error pass; every other X error goes where it went before. Call once
// the window is open; it does nothing where the display is not X11.
void LetLateWakeupsPass(SDL_Window* window);

// SDL puts Xlib's default handler back just before it closes the display,
// so the answer to a wake-up sent as the window went must be read before:
// call this once the window is destroyed and before SDL_Quit.
void SettleLateWakeups();

}  // namespace zizuvu
