#include "host/service/FaultLog.h"

#include <stdexcept>

namespace zizuvu {

namespace {

constexpr std::size_t kMostMessage = 200;

std::string Message(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace

std::string FaultLogLine(std::string_view during, std::exception_ptr fault) {
  // A database's message may go on with the values of its statement.
  std::string message = Message(fault);
  message = message.substr(0, message.find('\n'));
  std::string line = "zizuvu-server: internal error " + std::string(during) + ": ";
  for (const char ch : message.substr(0, kMostMessage)) {
    const auto byte = static_cast<unsigned char>(ch);
    line += byte < 0x20 || byte >= 0x7f ? '?' : ch;
  }
  if (message.size() > kMostMessage) line += "...";
  return line + "\n";
}

}  // namespace zizuvu
