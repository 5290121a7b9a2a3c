#pragma once
#include <cstdint>

namespace vx {

/// What the catalogue needs of the coin ledger (StoreManager): its unlock mark.
class UnlockLedger {
 public:
  virtual ~UnlockLedger() = default;

  /// Unique number of the highest level unlocked; 10101 when nothing was ever unlocked.
  virtual int32_t LastUnlockedLevel() const = 0;
  /// Raises the mark to `levelNumber` (a unique number); the ledger stores and uploads it.
  virtual void UpdateLastUnlocked(int32_t levelNumber) = 0;
};

}  // namespace vx
