#include "host/hall/StoredSpeed.h"

namespace zizuvu {

Speed StoredSpeed(GameSpeed speed) {
  return speed == GameSpeed::Fast ? Speed::Fast : Speed::Normal;
}

GameSpeed PlayedSpeed(Speed speed) {
  return speed == Speed::Fast ? GameSpeed::Fast : GameSpeed::Normal;
}

}  // namespace zizuvu
