#pragma once

namespace zizuvu {

// The ball's speed the intro set for a run's games: each has boards of its
// own. The numbers are kept in the database.
enum class Speed { Normal = 0, Fast = 1 };

}  // namespace zizuvu
