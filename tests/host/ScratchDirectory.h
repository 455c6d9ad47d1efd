#pragma once

#include <string>

namespace zizuvu::test {

// Makes a new temporary directory the working one for as long as it lives, as
// a replay's child has: a replay writes the recording's HIGH.DAT where it
// runs, and tests run side by side in one build directory.
class InScratchDirectory {
 public:
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  std::string home_;
  std::string scratch_;
};

}  // namespace zizuvu::test
