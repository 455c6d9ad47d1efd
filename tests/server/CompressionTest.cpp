#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

#include "host/hall/Hall.h"
#include "host/service/Gzip.h"
#include "host/service/ReplyCompression.h"
#include "server/FakeStore.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// What gunzip makes of `data`; none when it is no whole gzip stream.
std::optional<std::string> Gunzip(const std::string& data) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
  std::string out;
  char buffer[16384];
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (char& ch : text)
    ch = static_cast<char>(random());
  return text;
}

TEST(Gzip, RoundTripsAndGivesTheSameBytesEachTime) {
  std::string page;
  for (int row = 0; row < 2000; ++row)
    page += "<tr><td>" + std::to_string(row) + "</td><td>ALICE</td></tr>\n";
  for (const std::string& data : {std::string(), std::string("x"), page, Noise(300000)}) {
    const std::optional<std::string> gzipped = Gzip(data, 5);
    ASSERT_TRUE(gzipped);
    EXPECT_EQ(Gunzip(*gzipped), data);
    EXPECT_EQ(Gzip(data, 5), gzipped);  // no time in the header
  }
  EXPECT_LT(Gzip(page, 5)->size() * 10, page.size());
}

TEST(CompressForClient, GzipsLargeHtmlJsonAndFeedsForAClientThatTakesGzip) {
  const std::string large(4000, 'a'), small(kLeastGzippedBytes - 1, 'a');
  const struct {
    std::string type, body, accept;
    bool gzipped, vary;
  } cases[] = {
      {"text/html; charset=utf-8", large, "gzip, br", true, true},
      {"application/json", large, "gzip", true, true},
      {"application/atom+xml; charset=utf-8", large, "gzip", true, true},
      {"application/atom+xml; charset=utf-8", small, "gzip", false, true},
      {"application/json", std::string(kLeastGzippedBytes, 'a'), "*", true, true},
      {"application/json", small, "gzip", false, true},
      {"application/json", large, "", false, true},
      {"application/json", large, "br", false, true},
      {"application/json", large, "gzip;q=0", false, true},
      {"application/json", large, "gzip;q=0.5, identity", false, true},
      {"text/plain; charset=utf-8", large, "gzip", false, false},  // a recording, sent as stored
      {"application/wasm", large, "gzip", false, false},
  };
  for (const auto& c : cases) {
    Reply reply;
    reply.contentType = c.type;
    reply.body = c.body;
    CompressForClient(reply, c.accept);
    EXPECT_EQ(reply.contentEncoding, c.gzipped ? "gzip" : "") << c.type << " " << c.accept;
    EXPECT_EQ(reply.varyEncoding, c.vary) << c.type << " " << c.accept;
    EXPECT_EQ(c.gzipped ? Gunzip(reply.body) : reply.body, c.body) << c.type << " " << c.accept;
  }
}

// The hall's answer to a GET of `target` sent with `accept` as its Accept-Encoding.
Reply Get(Hall& hall, const std::string& target, const std::string& accept) {
  std::promise<Reply> answered;
  hall.Handle(
      {.method = "GET", .target = target, .body = "", .address = "a", .acceptEncoding = accept},
      [&](Reply reply) { answered.set_value(std::move(reply)); });
  return answered.get_future().get();
}

class SiteCopies : public testing::Test {
 protected:
  void SetUp() override {
    site_ = fs::temp_directory_path() /
            ("zizuvu-copies-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(site_);
    Write("zizuvu.wasm", "WASM");
    Write("zizuvu.wasm.br", "BROTLI OF WASM");
    Write("zizuvu.wasm.gz", "GZIP OF WASM");
    Write("only-gzip.js", "JS");
    Write("only-gzip.js.gz", "GZIP OF JS");
    Write("title.png", "PNG");
    Write("title.png.gz", "NOT SENT");
    Write("index.html", "<head></head>" + std::string(2000, 'p'));
    Write("index.html.br", "STALE: HAS NO MARK");
  }
  void TearDown() override { fs::remove_all(site_); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(site_ / name) << text;
  }

  fs::path site_;
};

TEST_F(SiteCopies, SendTheCopyTheClientPrefersInPlaceOfTheFileAndNeverByItsOwnName) {
  FakeStore store;
  Hall hall(store, {.site = site_.string(), .workers = 1, .ratePerMinute = 10},
            [](std::string_view) { return ChildReplay{}; });
  const struct {
    std::string file, accept, body, encoding;
    bool vary;
  } cases[] = {
      {"zizuvu.wasm", "gzip, deflate, br", "BROTLI OF WASM", "br", true},
      {"zizuvu.wasm", "gzip", "GZIP OF WASM", "gzip", true},
      {"zizuvu.wasm", "br;q=0.1, gzip", "GZIP OF WASM", "gzip", true},
      {"zizuvu.wasm", "", "WASM", "", true},
      {"zizuvu.wasm", "br;q=0, gzip;q=0", "WASM", "", true},
      {"only-gzip.js", "br", "JS", "", true},
      {"only-gzip.js", "br, gzip", "GZIP OF JS", "gzip", true},
      {"title.png", "gzip", "PNG", "", false},
  };
  for (const auto& c : cases) {
    const Reply reply = Get(hall, "/play/" + c.file, c.accept);
    EXPECT_EQ(reply.status, 200u) << c.file;
    EXPECT_EQ(reply.body, c.body) << c.file << " " << c.accept;
    EXPECT_EQ(reply.contentEncoding, c.encoding) << c.file << " " << c.accept;
    EXPECT_EQ(reply.varyEncoding, c.vary) << c.file;
    EXPECT_EQ(reply.cacheControl, "public, max-age=300");
  }
  EXPECT_EQ(Get(hall, "/play/zizuvu.wasm", "br").contentType, "application/wasm");
  for (const char* copy : {"zizuvu.wasm.br", "zizuvu.wasm.gz", "title.png.gz"})
    EXPECT_EQ(Get(hall, std::string("/play/") + copy, "br, gzip").status, 404u) << copy;

  // The page is marked as it goes, so its copy is never it; it is gzipped with its mark.
  const Reply page = Get(hall, "/play/", "br, gzip");
  EXPECT_EQ(page.contentEncoding, "gzip");
  EXPECT_TRUE(page.varyEncoding);
  const std::optional<std::string> text = Gunzip(page.body);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("zizuvu-hall"), std::string::npos);
}

TEST_F(SiteCopies, ACopyOlderThanItsFileIsNotSent) {
  const auto now = fs::last_write_time(site_ / "zizuvu.wasm");
  fs::last_write_time(site_ / "zizuvu.wasm.br", now - std::chrono::hours(1));
  FakeStore store;
  Hall hall(store, {.site = site_.string(), .workers = 1, .ratePerMinute = 10},
            [](std::string_view) { return ChildReplay{}; });
  const Reply reply = Get(hall, "/play/zizuvu.wasm", "br, gzip");
  EXPECT_EQ(reply.contentEncoding, "gzip");
  EXPECT_EQ(reply.body, "GZIP OF WASM");
}

}  // namespace
}  // namespace zizuvu
