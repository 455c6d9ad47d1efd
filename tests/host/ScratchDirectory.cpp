/*
 * Moves the process into a fresh temporary directory and, on destruction, back to where it was
 * before the scratch directory is deleted.
 */
#include "host/ScratchDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace zizuvu::test {

InScratchDirectory::InScratchDirectory() : home_(std::filesystem::current_path().string()) {
  std::string directory =
      std::filesystem::temp_directory_path().string() + "/zizuvu-scratch-XXXXXX";
  if (mkdtemp(directory.data()) == nullptr || chdir(directory.c_str()) != 0) {
    ADD_FAILURE() << "no scratch directory to work in";
    return;
  }
  // Set only once both calls succeeded; while it is empty, the destructor does nothing.
  scratch_ = directory;
}

InScratchDirectory::~InScratchDirectory() {
  if (scratch_.empty()) return;
  EXPECT_EQ(chdir(home_.c_str()), 0);
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

}  // namespace zizuvu::test
