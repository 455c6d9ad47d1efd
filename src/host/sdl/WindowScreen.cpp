#include "host/sdl/WindowScreen.h"

#include <algorithm>

#include "host/media/ScreenRender.h"
#include "host/sdl/HostCard.h"
#include "host/sdl/WindowIcon.h"
#include "platform/Palette.h"

namespace zizuvu {

// The canvas is freed here, but the surface from SDL_GetWindowSurface belongs to the window and
// goes with it.
WindowScreen::~WindowScreen() {
  if (canvas_) SDL_FreeSurface(canvas_);
  if (window_) SDL_DestroyWindow(window_);
}

bool WindowScreen::Open(const WindowConfig& config, std::string& error) {
  scaleMode_ = config.scaleMode;
  crt_ = config.crt;
  SDL_Rect desktop{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
  const WindowSize size = DefaultWindowSize(desktop.w, desktop.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow("ZIZUVU", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  SetWindowIcon(window_);
  if (config.fullscreen) SetFullscreen(true);
  SDL_DisplayMode mode{};
  // A negative index means SDL could not tell the display, and display 0 is asked instead. A rate
  // of 0 means unknown and keeps the default period; 60 Hz gives 1,000,000 / 60 = 16,666
  // microseconds.
  if (SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(window_), 0), &mode) == 0 &&
      mode.refresh_rate > 0) {
    period_us_ = 1'000'000 / static_cast<std::uint64_t>(mode.refresh_rate);
  }
  text_ = TextPicture();
  updated_.reserve(DirtyRegion::kMaxRects);
  return true;
}

// The cursor counts in text mode alone; in graphics mode the recorded rectangles decide.
bool WindowScreen::HasChanges(const Machine& machine, bool cursorVisible) const {
  if (whole_ || machine.video != shownMode_) return true;
  if (machine.video == VideoMode::Graphics) return !machine.changes.Empty();
  return machine.textChanged || cursorVisible != shownCursor_;
}

// A resize gives the window a new surface, so its size is compared each time. If the canvas cannot
// be made, whole_ stays set and the next call does the whole setup again.
bool WindowScreen::Prepare(SDL_Surface*& target) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  if (whole_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    whole_ = true;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    if (canvas_) SDL_FreeSurface(canvas_);
    canvas_ = nullptr;
    // Draw writes 32-bit pixels, so a window surface of another depth gets a canvas beside it, and
    // the blit converts.
    if (surface->format->BytesPerPixel != 4) {
      canvas_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!canvas_) return false;
      // SDL blends a surface with an alpha channel by default; the canvas must be copied as it is.
      SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
    }
    SDL_Surface* drawn = canvas_ ? canvas_ : surface;
    std::array<std::uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i) {
      // The colours are mapped for the surface really drawn into, so the scaler can store them
      // without converting.
      palette[i] = SDL_MapRGB(drawn->format, kEgaPalette[i].r, kEgaPalette[i].g, kEgaPalette[i].b);
    }
    scaler_.Configure(FitPicture(surface->w, surface->h, scaleMode_), palette);
    SDL_FillRect(drawn, nullptr, palette[0]);
  }
  target = surface;
  return true;
}

void WindowScreen::Draw(std::span<const std::uint8_t> picture, const Rect& source,
                        SDL_Surface* target) {
  // The corners of `source` are inclusive, so a full picture ends at width - 1 and height - 1.
  const Viewport area = scaler_.Target(source);
  if (area.width <= 0) return;
  SDL_Surface* drawn = canvas_ ? canvas_ : target;
  const bool locked = SDL_MUSTLOCK(drawn);
  if (locked && SDL_LockSurface(drawn) != 0) {
    // No pixels to draw into this time: draw it all at the next showing.
    failed_ = true;
    return;
  }
  auto* pixels = static_cast<std::uint32_t*>(drawn->pixels);
  // SDL's pitch counts bytes, the scaler's counts pixels: 2560 bytes are 640 pixels.
  scaler_.Draw(picture, area, pixels, drawn->pitch / 4);
  if (crt_) crtLook_.Apply(pixels, drawn->pitch / 4, area, drawn->format->Amask);
  if (locked) SDL_UnlockSurface(drawn);
  SDL_Rect rect{area.x, area.y, area.width, area.height};
  // SDL writes the clipped rectangle back into `rect`, so the one noted below is what was copied.
  if (canvas_ && SDL_BlitSurface(canvas_, &rect, target, &rect) != 0) {
    failed_ = true;
    return;
  }
  updated_.push_back(rect);
}

void WindowScreen::SetCrt(bool on) {
  crt_ = on;
  whole_ = true;
}

void WindowScreen::SetHostLine(std::string_view text, HostLinePlace place) {
  if (text == hostLine_ && place == hostLinePlace_) return;
  hostLine_ = text;
  hostLinePlace_ = place;
  whole_ = true;
}

std::span<const std::uint8_t> WindowScreen::WithHostLine(std::span<const std::uint8_t> picture) {
  if (hostLine_.empty()) return picture;
  overlaid_.assign(picture.begin(), picture.end());
  DrawHostLine(overlaid_, hostLine_, hostLinePlace_);
  return overlaid_;
}

void WindowScreen::ShowPicture(std::span<const std::uint8_t> picture) {
  // Nothing here clears whole_ again, which is what makes the next Present replace this picture
  // entirely.
  whole_ = true;
  SDL_Surface* target = nullptr;
  if (!Prepare(target)) return;
  updated_.clear();
  Draw(picture, {0, 0, kPictureWidth - 1, kPictureHeight - 1}, target);
  SDL_UpdateWindowSurface(window_);
}

std::optional<std::uint64_t> WindowScreen::NextShowing(const Machine& machine,
                                                       bool cursorVisible) const {
  if (!HasChanges(machine, cursorVisible)) return std::nullopt;
  return Due();
}

std::uint64_t WindowScreen::Due() const {
  // With a period of 16,666 and the last showing at 100,000, a hurried one is due at 104,166. The
  // minimum keeps Hurry from ever delaying a showing.
  return hurry_ ? std::min(nextPresent_, lastPresent_ + period_us_ / 4) : nextPresent_;
}

bool WindowScreen::Present(Machine& machine, bool cursorVisible, std::uint64_t wall_us) {
  if (wall_us < Due() || !HasChanges(machine, cursorVisible)) return false;
  SDL_Surface* target = nullptr;
  if (machine.video != shownMode_) whole_ = true;
  if (!Prepare(target)) return false;
  nextPresent_ = std::max(nextPresent_ + period_us_, wall_us + period_us_ / 2);
  lastPresent_ = wall_us;
  hurry_ = false;
  updated_.clear();
  failed_ = false;
  const Rect all{0, 0, kPictureWidth - 1, kPictureHeight - 1};
  // The host line is drawn again over whatever changed beneath it.
  const int lineTop = HostLineRow(hostLinePlace_) * kCellHeight;
  const Rect hostLine{0, lineTop, kPictureWidth - 1, lineTop + kCellHeight - 1};
  const bool redrawHostLine = !whole_ && !hostLine_.empty();
  if (machine.video == VideoMode::Graphics) {
    const auto pixels = WithHostLine(machine.graph.Pixels());
    if (whole_) {
      Draw(pixels, all, target);
    } else {
      for (int i = 0; i < machine.changes.Count(); ++i)
        Draw(pixels, machine.changes[i], target);
      if (redrawHostLine) Draw(pixels, hostLine, target);
    }
  } else {
    Rect changed{};
    if (text_.Update(machine, cursorVisible, changed) || whole_) {
      const auto pixels = WithHostLine(text_.Pixels());
      Draw(pixels, whole_ ? all : changed, target);
      if (redrawHostLine) Draw(pixels, hostLine, target);
    }
  }
  int updated = 0;
  if (whole_) {
    updated = SDL_UpdateWindowSurface(window_);
  } else if (!updated_.empty()) {
    updated =
        SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
  }
  machine.changes.Clear();
  machine.textChanged = false;
  shownMode_ = machine.video;
  shownCursor_ = cursorVisible;
  // What did not reach the display (a surface lost to a resize, say) is
  // drawn again, whole, at the next showing.
  whole_ = failed_ || updated != 0;
  return true;
}

int WindowScreen::PictureColumn(int x) const {
  int width = 0, height = 0;
  // The window's size is used, not the surface's: on a high-DPI display the two can differ, and
  // `x` is in window units.
  SDL_GetWindowSize(window_, &width, &height);
  return PictureColumnAt(FitPicture(width, height, scaleMode_), x);
}

void WindowScreen::CapturePointer(bool captured) {
  SDL_ShowCursor(captured ? SDL_DISABLE : SDL_ENABLE);
  SDL_SetWindowGrab(window_, captured ? SDL_TRUE : SDL_FALSE);
}

}  // namespace zizuvu
