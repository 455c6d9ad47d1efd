#include "base/StandardOutput.h"

#include <unistd.h>

#include <cstring>
#include <iostream>

#include "base/WriteFully.h"

namespace zizuvu {

bool WriteStandardOutput(std::string_view text) {
  if (const int failed = WriteFully(STDOUT_FILENO, text)) {
    std::cerr << "zizuvu: cannot write to standard output: " << std::strerror(failed) << "\n";
    return false;
  }
  return true;
}

}  // namespace zizuvu
