#include "host/hall/OwnerChange.h"

#include <nlohmann/json.hpp>

#include "base/ParseNumber.h"
#include "host/hall/PageFrame.h"
#include "host/hall/PlayerKey.h"
#include "host/hall/PlayerNameHeader.h"
#include "host/hall/PlayerPage.h"
#include "host/hall/RunJson.h"
#include "host/hall/SubmittingPlayer.h"
#include "host/options/PlayerName.h"
#include "host/service/QueryString.h"

namespace zizuvu {

namespace {

using What = OwnerChange::What;

Reply PageReply(unsigned status, std::string body) {
  Reply reply;
  reply.status = status;
  reply.contentType = "text/html; charset=utf-8";
  reply.body = std::move(body);
  reply.page = true;
  return reply;
}

std::optional<std::int64_t> IdOf(std::string_view text) {
  return ParseWholeNumber<std::int64_t>(text, 1, std::int64_t{1} << 53);
}

// Where a path of `prefix`, an id and `suffix` has them; the id's text.
std::optional<std::string_view> Between(std::string_view path, std::string_view prefix,
                                        std::string_view suffix) {
  if (!path.starts_with(prefix) || !path.ends_with(suffix) ||
      path.size() < prefix.size() + suffix.size())
    return std::nullopt;
  return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

struct Route {
  What what;
  bool form;
  std::string_view id;
};

std::optional<Route> RouteOf(std::string_view method, std::string_view path) {
  if (method == "PATCH") {
    if (const auto id = Between(path, "/api/v1/players/", ""))
      return Route{What::Rename, false, *id};
    if (const auto id = Between(path, "/api/v1/runs/", "")) return Route{What::Hide, false, *id};
  }
  if (method == "DELETE") {
    if (const auto id = Between(path, "/api/v1/runs/", "")) return Route{What::Delete, false, *id};
  }
  if (method == "POST") {
    if (const auto id = Between(path, "/players/", "/name")) return Route{What::Rename, true, *id};
    const struct {
      std::string_view suffix;
      What what;
    } forms[] = {{"/hide", What::Hide}, {"/show", What::Show}, {"/delete", What::Delete}};
    for (const auto& [suffix, what] : forms)
      if (const auto id = Between(path, "/runs/", suffix)) return Route{what, true, *id};
  }
  return std::nullopt;
}

bool OfPlayer(What what) {
  return what == What::Rename;
}

Reply Moved(std::string location) {
  Reply reply;
  reply.status = 303;
  reply.location = std::move(location);
  return reply;
}

}  // namespace

Reply NoSuchPlayerReply(bool page) {
  if (!page) return ErrorReply(404, "not found", "nothing here");
  return PageReply(
      404, Page("No such player", "<h2>No such player</h2>\n<p>No player has that number.</p>\n"));
}

Reply NoSuchRunReply(bool page) {
  if (!page) return ErrorReply(404, "not found", "nothing here");
  return PageReply(404,
                   Page("No such run", "<h2>No such run</h2>\n<p>No run has that number.</p>\n"));
}

Reply RefusedChange(const OwnerChange& change, Reply refusal) {
  if (!change.form) return refusal;
  std::string why = "That was refused.";
  if (refusal.status == 403) why = "That is not this player's key.";
  if (refusal.status == 400) why = "A name is 1 to 32 characters, with no control characters.";
  if (refusal.status == 413) why = "That was too long.";
  if (refusal.status == 429) why = "Too many changes from your address; try again in a minute.";
  Reply page = PageReply(refusal.status, ChangeRefusedPage(why));
  page.retryAfter = refusal.retryAfter;
  return page;
}

std::optional<std::variant<OwnerChange, Reply>> ReadOwnerChange(
    std::string_view method, std::string_view path, std::string_view body,
    const std::optional<std::string>& playerKey) {
  const std::optional<Route> route = RouteOf(method, path);
  if (!route) return std::nullopt;
  OwnerChange change{.what = route->what, .form = route->form};
  const std::optional<std::int64_t> id = IdOf(route->id);
  if (!id)
    return OfPlayer(change.what) ? NoSuchPlayerReply(change.form) : NoSuchRunReply(change.form);
  change.id = *id;
  if (body.size() > kMostOwnerChangeBytes)
    return RefusedChange(change, ErrorReply(413, "too large", "a change holds at most 4 KiB"));
  std::optional<std::string> key = playerKey;
  std::optional<std::string> name;
  if (change.form) {
    const auto fields = ParseQuery(body);
    key = fields.contains("key") ? std::optional(fields.at("key")) : std::nullopt;
    if (fields.contains("name")) name = fields.at("name");
  } else if (change.what != What::Delete) {
    const nlohmann::json sent = nlohmann::json::parse(body, nullptr, false);
    if (sent.is_discarded() || !sent.is_object())
      return ErrorReply(400, "bad request", "a JSON object is wanted");
    if (change.what == What::Rename) {
      if (const auto found = sent.find("name"); found != sent.end() && found->is_string())
        name = found->get<std::string>();
    } else {
      const auto found = sent.find("hidden");
      if (found == sent.end() || !found->is_boolean())
        return ErrorReply(400, "bad request", "{\"hidden\": true or false} is wanted");
      change.what = found->get<bool>() ? What::Hide : What::Show;
    }
  }
  if (change.what == What::Rename) {
    const std::optional<std::string> checked = name ? ParsePlayerName(*name) : std::nullopt;
    if (!checked) return RefusedChange(change, PlayerNameRefused());
    change.name = *checked;
  }
  if (key && IsPlayerKey(*key)) change.keyHash = KeyHash(*key);
  return change;
}

Reply MakeOwnerChange(Store& store, const OwnerChange& change) {
  std::int64_t owner = change.id;
  if (!OfPlayer(change.what)) {
    const std::optional<StoredRun> run = store.Run(change.id);
    if (!run) return NoSuchRunReply(change.form);
    if (!run->player) return RefusedChange(change, PlayerKeyRefused(403));
    owner = run->player->id;
  }
  const std::optional<StoredPlayer> player = store.Player(owner);
  if (!player) return NoSuchPlayerReply(change.form);
  if (!change.keyHash || *change.keyHash != player->keyHash)
    return RefusedChange(change, PlayerKeyRefused(403));
  bool done = false;
  switch (change.what) {
    case What::Rename:
      done = store.RenamePlayer(owner, change.name);
      break;
    case What::Hide:
    case What::Show:
      done = store.SetRunHidden(change.id, change.what == What::Hide);
      break;
    case What::Delete:
      done = store.DeleteRun(change.id);
      break;
  }
  if (!done)
    return OfPlayer(change.what) ? NoSuchPlayerReply(change.form) : NoSuchRunReply(change.form);
  if (change.form) return Moved(PlayerPath(owner));
  if (change.what == What::Rename)
    return JsonReply(200, PlayerRefJson({.id = owner, .name = change.name}));
  if (change.what == What::Delete) {
    Reply gone;
    gone.status = 204;
    return gone;
  }
  return JsonReply(200, {{"id", change.id}, {"hidden", change.what == What::Hide}});
}

}  // namespace zizuvu
