#pragma once
// Which shader constant registers changed, so that a GL program is sent
// only what changed since it last received the constants. Every change
// gets the next serial; float register ranges are kept in a short journal,
// integer and boolean files (16 registers each) only by their latest
// serial. A program remembers the serial it has seen.

#include <cstdint>

namespace qxd3d9 {

class ConstantChanges {
 public:
  static constexpr int kJournal = 64;

  void floatsChanged(unsigned first, unsigned count);
  void integersChanged() { integerSerial_ = ++serial_; }
  void boolsChanged() { boolSerial_ = ++serial_; }

  uint64_t serial() const { return serial_; }
  bool integersSince(uint64_t seen) const { return integerSerial_ > seen; }
  bool boolsSince(uint64_t seen) const { return boolSerial_ > seen; }
  // The float registers [*first, *end) cover every change after `seen`;
  // *first == *end when none changed. False when the journal no longer
  // reaches back that far: send the whole file.
  bool floatsSince(uint64_t seen, unsigned* first, unsigned* end) const;

 private:
  struct Range {
    uint64_t serial;
    uint16_t first, end;
  };
  uint64_t serial_ = 0;
  uint64_t integerSerial_ = 0, boolSerial_ = 0;
  uint64_t floatSerials_ = 0;  // float changes recorded so far
  uint64_t lostSerial_ = 0;    // the newest change no longer in the journal
  Range journal_[kJournal] = {};
};

}  // namespace qxd3d9
