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
  /// False when the stored mark could not be read (lost or damaged preferences): the catalogue
  /// then takes the mark from the stored results instead of clearing them.
  virtual bool IsUnlockMarkKnown() const { return true; }
  /// Sets a mark recovered from the stored results; the mark counts as known from then on.
  virtual void RecoverUnlockMark(int32_t levelNumber) { UpdateLastUnlocked(levelNumber); }
};

}  // namespace vx
