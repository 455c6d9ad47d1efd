#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zizuvu {

// The exports being read: one at a time for each address block, and so
// many in all.
class ExportSlots {
 public:
  explicit ExportSlots(std::size_t most);

  // A hold on `block`'s export, let go when the last copy is; null when
  // the block reads one already or all are taken.
  std::shared_ptr<void> Take(const std::string& block);

 private:
  struct Taken;
  std::shared_ptr<Taken> taken_;  // shared with the holds, which may outlive this
};

}  // namespace zizuvu
