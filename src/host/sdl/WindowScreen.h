#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Options.h"
#include "host/sdl/Scaler.h"
#include "platform/Machine.h"

namespace zizuvu {

// The window and what it shows: the machine's screen scaled into the window's
// own pixel surface, drawn on the processor so that it costs little where
// there is no graphics card. Only what changed since the last showing is
// scaled and sent, and no more often than the display refreshes.
class WindowScreen {
 public:
  WindowScreen() = default;
  ~WindowScreen();
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  // Opens the window; false with `error` naming the cause.
  bool Open(const Options& options, std::string& error);

  void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
  void SetFullscreen(bool full);
  bool Fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  // The window was resized, exposed or changed: draw it all again.
  void Invalidate() { whole_ = true; }

  // Shows what changed on the machine's screen, if the display is ready for
  // another picture. The machine's change records are cleared once shown.
  void Present(Machine& machine, bool cursorVisible, std::uint64_t wall_us);
  // Shows `picture` (640 x 350 colour indices) at once in place of the
  // machine's screen, which the next Present draws whole again.
  void ShowPicture(std::span<const std::uint8_t> picture);
  bool HasChanges(const Machine& machine, bool cursorVisible) const;

 private:
  bool Prepare(SDL_Surface*& target);
  void Draw(std::span<const std::uint8_t> picture, const Rect& source, SDL_Surface* target);
  bool TextChanges(Machine& machine, bool cursorVisible, Rect& changed);

  SDL_Window* window_ = nullptr;
  SDL_Rect windowed_{};            // where the window stood before it went full screen
  SDL_Surface* canvas_ = nullptr;  // only when the window's pixels are not 32-bit
  ScaleMode scaleMode_ = ScaleMode::Sharp;
  Scaler scaler_;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  bool whole_ = true;
  VideoMode shownMode_ = VideoMode::Text;
  bool shownCursor_ = false;
  std::uint64_t period_us_ = 16'667;
  std::uint64_t nextPresent_ = 0;
  std::vector<std::uint8_t> textShown_, textNext_;
  std::vector<SDL_Rect> updated_;
};

}  // namespace zizuvu
