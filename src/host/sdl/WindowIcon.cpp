/*
 * Paints a square of palette indices into a temporary SDL surface and hands it to the window.
 */
#include "host/sdl/WindowIcon.h"

#include <cstdint>
#include <vector>

#include "host/desktop/IconPicture.h"
#include "platform/Palette.h"

namespace zizuvu {

void SetWindowIcon(SDL_Window* window) {
  constexpr int kSize = 64;
  const std::vector<std::uint8_t> icon = IconPicture(kSize);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  // Without a surface the window simply keeps the icon it had.
  if (!surface) return;
  for (int y = 0; y < kSize; ++y) {
    // The pitch is in bytes and may exceed the row's pixels, hence the byte arithmetic before the
    // cast.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 y * surface->pitch);
    for (int x = 0; x < kSize; ++x) {
      const auto& colour = kEgaPalette[icon[y * kSize + x]];
      row[x] = SDL_MapRGB(surface->format, colour.r, colour.g, colour.b);
    }
  }
  // SDL keeps its own copy of the picture, so the surface can be freed straight after.
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace zizuvu
