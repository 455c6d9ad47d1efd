/*
 * Replaces a buffer's contents with zeroed bytes and turns a failed allocation into a run-time
 * error reported at one fixed code place.
 */
#include "playfield/AllocateImage.h"

#include <new>

#include "game/Game.h"
#include "platform/RunError.h"

namespace zizuvu {

namespace {
constexpr int kHeapOverflow = 203;
constexpr CodePlace kMakeSpritesPlace{0x0000, 0x0A4E};
}  // namespace

void AllocateImage(Game& game, std::vector<std::uint8_t>& buffer, std::size_t size) {
  try {
    buffer.assign(size, 0);
  } catch (const std::bad_alloc&) {
    RunError(game.machine, kHeapOverflow, kMakeSpritesPlace);
  }
}

}  // namespace zizuvu
