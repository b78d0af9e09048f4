#include "platform/d3d9/constant_changes.h"

#include <algorithm>

namespace qxd3d9 {

void ConstantChanges::floatsChanged(unsigned first, unsigned count) {
  if (count == 0) return;
  journal_[floatSerials_ % kJournal] = Range{++serial_, uint16_t(first), uint16_t(first + count)};
  ++floatSerials_;
}

bool ConstantChanges::floatsSince(uint64_t seen, unsigned* first, unsigned* end) const {
  unsigned lo = ~0u, hi = 0;
  // Newest first; entries are in serial order.
  for (uint64_t n = 0; n < floatSerials_; ++n) {
    const Range& r = journal_[(floatSerials_ - 1 - n) % kJournal];
    if (r.serial <= seen) break;
    if (n == kJournal) return false;  // older changes have left the journal
    lo = std::min<unsigned>(lo, r.first);
    hi = std::max<unsigned>(hi, r.end);
  }
  *first = lo <= hi ? lo : 0;
  *end = lo <= hi ? hi : 0;
  return true;
}

}  // namespace qxd3d9
