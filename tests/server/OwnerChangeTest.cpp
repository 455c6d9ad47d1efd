#include "host/hall/OwnerChange.h"

#include <gtest/gtest.h>

#include "host/hall/PlayerKey.h"

namespace zizuvu {
namespace {

using What = OwnerChange::What;

const std::string kKey(64, 'a');
// A request that asks no change at all, left to the other answers.
constexpr unsigned kNoChange = 1;

// Each request, and the change read from it (status 0), the status that
// refuses it, or kNoChange.
TEST(OwnerChange, EachRequestAsksItsChangeOrIsRefused) {
  const std::string formKey = "key=" + kKey;
  const struct {
    const char* method;
    const char* path;
    std::string body;
    std::optional<std::string> header;
    unsigned status;
    What what = What::Rename;
    std::int64_t id = 0;
    bool form = false;
    std::string name = "";
    bool keyed = true;
  } cases[] = {
      {"PATCH", "/api/v1/players/5", R"({"name": " Bo "})", kKey, 0, What::Rename, 5, false, "Bo"},
      {"PATCH", "/api/v1/players/5", R"({"name": "Bo"})", std::nullopt, 0, What::Rename, 5, false,
       "Bo", false},
      {"PATCH", "/api/v1/players/5", R"({"name": "Bo"})", "A" + kKey.substr(1), 0, What::Rename, 5,
       false, "Bo", false},
      {"PATCH", "/api/v1/players/5", R"({"name": ""})", kKey, 400},
      {"PATCH", "/api/v1/players/5", R"({"name": 5})", kKey, 400},
      {"PATCH", "/api/v1/players/5", "name=Bo", kKey, 400},
      {"PATCH", "/api/v1/players/x", R"({"name": "Bo"})", kKey, 404},
      {"PATCH", "/api/v1/players/5/", R"({"name": "Bo"})", kKey, 404},
      {"PATCH", "/api/v1/runs/7", R"({"hidden": true})", kKey, 0, What::Hide, 7},
      {"PATCH", "/api/v1/runs/7", R"({"hidden": false})", kKey, 0, What::Show, 7},
      {"PATCH", "/api/v1/runs/7", R"({"hidden": 1})", kKey, 400},
      {"PATCH", "/api/v1/runs/7", "{}", kKey, 400},
      {"PATCH", "/api/v1/runs/0", R"({"hidden": true})", kKey, 404},
      {"PATCH", "/api/v1/runs/7", std::string(5000, ' '), kKey, 413},
      {"DELETE", "/api/v1/runs/7", "", kKey, 0, What::Delete, 7},
      {"DELETE", "/api/v1/runs/9007199254740993", "", kKey, 404},
      {"POST", "/runs/7/hide", formKey, std::nullopt, 0, What::Hide, 7, true},
      {"POST", "/runs/7/show", formKey, std::nullopt, 0, What::Show, 7, true},
      {"POST", "/runs/7/delete", formKey, std::nullopt, 0, What::Delete, 7, true},
      {"POST", "/runs/7/delete", "key=", kKey, 0, What::Delete, 7, true, "", false},
      {"POST", "/players/3/name", "name=A+b%21&" + formKey, std::nullopt, 0, What::Rename, 3, true,
       "A b!"},
      {"POST", "/players/3/name", formKey, std::nullopt, 400},
      {"POST", "/runs/x/hide", formKey, std::nullopt, 404},
      {"GET", "/api/v1/players/5", "", kKey, kNoChange},
      {"POST", "/api/v1/runs", "", kKey, kNoChange},
      {"POST", "/runs/7", formKey, std::nullopt, kNoChange},
      {"POST", "/runs/7/hidden", formKey, std::nullopt, kNoChange},
      {"DELETE", "/api/v1/players/5", "", kKey, kNoChange},
  };
  for (const auto& c : cases) {
    const std::string where = std::string(c.method) + " " + c.path;
    const auto read = ReadOwnerChange(c.method, c.path, c.body, c.header);
    if (c.status == kNoChange) {
      EXPECT_FALSE(read.has_value()) << where;
      continue;
    }
    ASSERT_TRUE(read.has_value()) << where;
    if (c.status) {
      const Reply* refused = std::get_if<Reply>(&*read);
      ASSERT_NE(refused, nullptr) << where;
      EXPECT_EQ(refused->status, c.status) << where;
      continue;
    }
    const OwnerChange* change = std::get_if<OwnerChange>(&*read);
    ASSERT_NE(change, nullptr) << where << ": " << std::get<Reply>(*read).body;
    EXPECT_EQ(change->what, c.what) << where;
    EXPECT_EQ(change->id, c.id) << where;
    EXPECT_EQ(change->form, c.form) << where;
    EXPECT_EQ(change->name, c.name) << where;
    EXPECT_EQ(change->keyHash, c.keyed ? std::optional(KeyHash(kKey)) : std::nullopt) << where;
  }
}

}  // namespace
}  // namespace zizuvu
