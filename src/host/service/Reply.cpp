#include "host/service/Reply.h"

namespace zizuvu {

std::string JsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply JsonReply(unsigned status, const nlohmann::json& value) {
  Reply reply;
  reply.status = status;
  reply.body = JsonText(value);
  reply.anyOrigin = true;
  return reply;
}

Reply ErrorReply(unsigned status, std::string_view error, std::string_view message) {
  return JsonReply(status, {{"error", error}, {"message", message}});
}

}  // namespace zizuvu
