#include "host/hall/BoardNavs.h"

#include "host/recording/EndedGames.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

BoardRequest FirstEntryOf(const BoardRequest& request) {
  BoardRequest to = request;
  to.offset = 0;
  return to;
}

}  // namespace

std::string BoardNavs(const BoardRequest& request, const NavLink& item) {
  BoardRequest to = FirstEntryOf(request);
  std::string nav = "<nav aria-label=\"Board\">Board: ";
  for (const std::string board : {"score", "clear"}) {
    to.board = board;
    nav += item(to, board == "score" ? "score" : "full clear") + " ";
  }
  nav += "</nav>\n<nav aria-label=\"Level\">Level: ";
  for (int level = 1; level <= kLevelBoards; ++level) {
    to.board = "level-" + std::to_string(level);
    // Spaced, so that a narrow screen can wrap the seventeen.
    nav += item(to, std::to_string(level)) + " ";
  }
  return nav + "</nav>\n";
}

std::string SpeedItems(const BoardRequest& request, const NavLink& item) {
  BoardRequest to = FirstEntryOf(request);
  std::string items;
  for (const GameSpeed speed : {GameSpeed::Normal, GameSpeed::Fast}) {
    to.speed = SpeedName(speed);
    items += item(to, to.speed);
  }
  return items;
}

std::string PaceItems(const BoardRequest& request, const NavLink& item) {
  BoardRequest to = FirstEntryOf(request);
  std::string items;
  for (const int pace : {100, 90, 80, 70, 60, 50}) {
    to.pace = pace;
    items += item(to, std::to_string(pace) + "%");
  }
  return items;
}

}  // namespace zizuvu
