#include "host/service/GzipStream.h"

#include <zlib.h>

namespace zizuvu {

namespace {

// zlib's window bits, plus 16 for a gzip header and trailer.
constexpr int kGzipWindow = 15 + 16;
constexpr int kMemoryLevel = 8;

class Gzipped : public ReplyStream, public std::enable_shared_from_this<Gzipped> {
 public:
  explicit Gzipped(std::shared_ptr<ReplyStream> body) : body_(std::move(body)) {}
  ~Gzipped() override {
    if (started_) deflateEnd(&zlib_);
  }
  Gzipped(const Gzipped&) = delete;
  Gzipped& operator=(const Gzipped&) = delete;

  // zlib's state points back at its z_stream: it starts in place.
  bool Start(int level) {
    started_ = deflateInit2(&zlib_, level, Z_DEFLATED, kGzipWindow, kMemoryLevel,
                            Z_DEFAULT_STRATEGY) == Z_OK;
    return started_;
  }

  void Next(Give give) override {
    if (ended_) return give(std::string());
    body_->Next([self = shared_from_this(), give = std::move(give)](
                    std::optional<std::string> part) { give(self->Compress(part)); });
  }

 private:
  // The compressed bytes of `part`, flushed; at the end, the gzip trailer.
  std::optional<std::string> Compress(const std::optional<std::string>& part) {
    if (!part) return std::nullopt;
    const bool last = part->empty();
    std::string out(deflateBound(&zlib_, static_cast<uLong>(part->size())) + 16, '\0');
    zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part->data()));
    zlib_.avail_in = static_cast<uInt>(part->size());
    zlib_.next_out = reinterpret_cast<Bytef*>(out.data());
    zlib_.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&zlib_, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (result != (last ? Z_STREAM_END : Z_OK) || zlib_.avail_in != 0) return std::nullopt;
    out.resize(out.size() - zlib_.avail_out);
    // The trailer is a part of its own: the empty part after it ends the body.
    ended_ = last;
    return out;
  }

  std::shared_ptr<ReplyStream> body_;
  z_stream zlib_{};
  bool started_ = false;
  bool ended_ = false;
};

}  // namespace

std::shared_ptr<ReplyStream> GzipStream(std::shared_ptr<ReplyStream> body, int level) {
  auto gzipped = std::make_shared<Gzipped>(std::move(body));
  if (!gzipped->Start(level)) return nullptr;
  return gzipped;
}

}  // namespace zizuvu
