#pragma once

#include <functional>
#include <string>

namespace zizuvu::test {

struct ChildResult {
  int exitCode = -1;
  std::string standardError;
};

// Runs `body` in a child process whose files may grow to `bytes` at most: a
// write beyond that fails with EFBIG, as on a full disk, instead of killing
// the process. The child ends with the code `body` returns.
ChildResult UnderFileSizeLimit(long bytes, const std::function<int()>& body);

}  // namespace zizuvu::test
