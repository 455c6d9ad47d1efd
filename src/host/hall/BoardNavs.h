#pragma once

#include <functional>
#include <string>

#include "host/hall/BoardRequest.h"

namespace zizuvu {

// A page's link to what `to` names, with `label`: the page says how (a board
// or its records, and whether it is the one shown).
using NavLink = std::function<std::string(const BoardRequest& to, const std::string& label)>;

// The navs to each board from `request`'s pace and speed, at its first
// entry: the score and the full clear, then the seventeen levels.
std::string BoardNavs(const BoardRequest& request, const NavLink& item);
// The items to each of the ball's speeds, and to each pace in tens, for a
// nav of their own.
std::string SpeedItems(const BoardRequest& request, const NavLink& item);
std::string PaceItems(const BoardRequest& request, const NavLink& item);

}  // namespace zizuvu
