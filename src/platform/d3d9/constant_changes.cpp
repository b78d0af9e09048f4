/*
 * Keeps float register changes in a ring of kJournal ranges. For a given seen serial, it answers
 * with the union of every range changed after it.
 */
#include "platform/d3d9/constant_changes.h"

#include <algorithm>

namespace qxd3d9 {

void ConstantChanges::floatsChanged(unsigned first, unsigned count) {
  if (count == 0) return;
  Range& slot = journal_[floatSerials_ % kJournal];
  // For example, the 65th float change reuses slot 0 and records the serial it evicts as lost.
  if (floatSerials_ >= kJournal) lostSerial_ = slot.serial;
  slot = Range{++serial_, uint16_t(first), uint16_t(first + count)};
  ++floatSerials_;
}

bool ConstantChanges::floatsSince(uint64_t seen, unsigned* first, unsigned* end) const {
  if (lostSerial_ > seen) return false;  // some of those changes have left the journal
  unsigned lo = ~0u, hi = 0;
  // Newest first; entries are in serial order.
  for (uint64_t n = 0; n < floatSerials_ && n < kJournal; ++n) {
    const Range& r = journal_[(floatSerials_ - 1 - n) % kJournal];
    if (r.serial <= seen) break;
    lo = std::min<unsigned>(lo, r.first);
    hi = std::max<unsigned>(hi, r.end);
  }
  *first = lo <= hi ? lo : 0;
  *end = lo <= hi ? hi : 0;
  return true;
}

}  // namespace qxd3d9
