#pragma once

#include "host/recording/EndedGames.h"
#include "host/store/Store.h"

namespace zizuvu {

// The store's speed of a game played at `speed`, and the other way.
Speed StoredSpeed(GameSpeed speed);
GameSpeed PlayedSpeed(Speed speed);

}  // namespace zizuvu
