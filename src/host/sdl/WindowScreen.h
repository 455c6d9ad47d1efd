#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/media/TextPicture.h"
#include "host/options/WindowSettings.h"
#include "host/sdl/CrtLook.h"
#include "host/sdl/HostCard.h"
#include "host/sdl/Scaler.h"
#include "platform/Machine.h"

namespace zizuvu {

// The window and what it shows: the machine's screen scaled into the window's
// own pixel surface, drawn on the processor so that it costs little where
// there is no graphics card. Only what changed since the last showing is
// scaled and sent, once per display refresh at an even rhythm; a picture
// that answers a key is shown as soon as it is drawn.
class WindowScreen {
 public:
  WindowScreen() = default;
  ~WindowScreen();
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  // Opens the window; false with `error` naming the cause.
  bool Open(const WindowConfig& config, std::string& error);

  void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
  void SetFullscreen(bool full);
  bool Fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  // The CRT look over the picture, or the sharp picture alone.
  void SetCrt(bool on);
  bool Crt() const { return crt_; }
  // The window was resized, exposed or changed: draw it all again.
  void Invalidate() { whole_ = true; }

  // Shows what changed on the machine's screen, if the display is ready for
  // another picture; true when it showed one. The machine's change records
  // are cleared once shown.
  bool Present(Machine& machine, bool cursorVisible, std::uint64_t wall_us);
  // The next picture answers a key: show it as soon as it is drawn, if the
  // last one was shown at least a quarter of a refresh before.
  void Hurry() { hurry_ = true; }
  // When a change waits for the display to be ready for it: the wall time
  // at which it will be.
  std::optional<std::uint64_t> NextShowing(const Machine& machine, bool cursorVisible) const;
  // Shows `picture` (640 x 350 colour indices) at once in place of the
  // machine's screen, which the next Present draws whole again.
  void ShowPicture(std::span<const std::uint8_t> picture);
  // A line of the window's own over the picture ("" for none), drawn from
  // the next showing on.
  void SetHostLine(std::string_view text, HostLinePlace place);
  bool HasChanges(const Machine& machine, bool cursorVisible) const;
  std::uint64_t Due() const;
  SDL_Window* Window() const { return window_; }
  // The picture's column under column `x` of the window.
  int PictureColumn(int x) const;
  // Hides the pointer and keeps it inside the window, or lets it go.
  void CapturePointer(bool captured);

 private:
  bool Prepare(SDL_Surface*& target);
  void Draw(std::span<const std::uint8_t> picture, const Rect& source, SDL_Surface* target);
  // `picture` with the host line over it, when there is one.
  std::span<const std::uint8_t> WithHostLine(std::span<const std::uint8_t> picture);

  SDL_Window* window_ = nullptr;
  SDL_Rect windowed_{};            // where the window stood before it went full screen
  bool framed_ = false;            // a window manager's frame stood around it then
  SDL_Surface* canvas_ = nullptr;  // only when the window's pixels are not 32-bit
  ScaleMode scaleMode_ = ScaleMode::Sharp;
  Scaler scaler_;
  bool crt_ = false;
  CrtLook crtLook_;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  bool whole_ = true;
  bool failed_ = false;  // a part of this showing could not be drawn
  VideoMode shownMode_ = VideoMode::Text;
  bool shownCursor_ = false;
  std::uint64_t period_us_ = 16'667;
  std::uint64_t nextPresent_ = 0;
  std::uint64_t lastPresent_ = 0;
  bool hurry_ = false;
  TextPicture text_;
  std::vector<SDL_Rect> updated_;
  std::string hostLine_;
  HostLinePlace hostLinePlace_ = HostLinePlace::Foot;
  std::vector<std::uint8_t> overlaid_;  // the picture with the host line
};

}  // namespace zizuvu
