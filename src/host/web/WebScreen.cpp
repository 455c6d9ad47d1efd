#include "host/web/WebScreen.h"

#include <algorithm>

#include "host/media/ScreenRender.h"
#include "host/web/Page.h"
#include "platform/Machine.h"
#include "platform/Palette.h"

namespace zizuvu {

namespace {

constexpr std::uint64_t kRefreshMicroseconds = 16'667;
constexpr Rect kAll{0, 0, kPictureWidth - 1, kPictureHeight - 1};

}  // namespace

WebScreen::WebScreen() : rgba_(kPictureWidth * kPictureHeight * 4) {}

void WebScreen::ToRgba(const std::uint8_t* indices, const Rect& area, std::uint8_t* rgba) {
  for (int y = area.y1; y <= area.y2; ++y) {
    for (int x = area.x1; x <= area.x2; ++x) {
      const Rgb colour = kEgaPalette[indices[y * kPictureWidth + x] & 15];
      std::uint8_t* out = rgba + (y * kPictureWidth + x) * 4;
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
      out[3] = 255;
    }
  }
}

void WebScreen::Draw(const std::uint8_t* indices, const Rect& area) {
  ToRgba(indices, area, rgba_.data());
  // Corners are inclusive, hence the + 1: x1 = 8 and x2 = 15 make a width of 8.
  page_draw(rgba_.data(), area.x1, area.y1, area.x2 - area.x1 + 1, area.y2 - area.y1 + 1);
}

void WebScreen::Present(Machine& machine, bool cursorVisible, std::uint64_t wall_us, bool now) {
  const bool text = machine.video == VideoMode::Text;
  if (text != shownText_) whole_ = true;
  const bool changes = whole_ || (text ? machine.textChanged || cursorVisible != shownCursor_
                                       : !machine.changes.Empty());
  if (!changes || (!now && wall_us < nextPresent_)) return;
  // Steady calls keep the 16,667 cadence; after a gap the schedule restarts from now. With 100,000
  // due, drawing at 105,000 gives 116,667, but at 200,000 gives 208,333.
  nextPresent_ = std::max(nextPresent_ + kRefreshMicroseconds, wall_us + kRefreshMicroseconds / 2);
  if (!text) {
    const std::uint8_t* pixels = machine.graph.Pixels().data();
    if (whole_) {
      Draw(pixels, kAll);
    } else {
      for (int i = 0; i < machine.changes.Count(); ++i)
        Draw(pixels, machine.changes[i]);
    }
  } else {
    Rect changed{};
    // Update must stay left of the ||, or a whole redraw would skip it and show old pixels.
    if (text_.Update(machine, cursorVisible, changed) || whole_) {
      Draw(text_.Pixels().data(), whole_ ? kAll : changed);
    }
  }
  machine.changes.Clear();
  machine.textChanged = false;
  shownText_ = text;
  shownCursor_ = cursorVisible;
  whole_ = false;
}

void WebScreen::ShowText(const Machine& machine) {
  RenderText(machine.console.Screen(), false, text_.Pixels());
  Draw(text_.Pixels().data(), kAll);
  shownText_ = true;
}

}  // namespace zizuvu
