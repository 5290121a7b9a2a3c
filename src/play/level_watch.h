#pragma once
// What the level-completed dialog asks of the replays: whether the play just won is kept to be
// watched again, and to watch it; whether the level's best play is kept, and to race it. The
// replays' ReplayWatch implements it and registers itself with LevelWatch::Set while it exists;
// while none is registered there is nothing to watch.

namespace vx {

class LevelWatch {
 public:
  virtual ~LevelWatch() = default;

  /// The registered watch, or null.
  static LevelWatch* Get() { return current_; }
  static void Set(LevelWatch* watch) { current_ = watch; }

  /// Whether the last play kept is a play of this level (its unique number).
  virtual bool HasLastPlayOf(int levelUnique) const = 0;
  /// Plays the last play kept again in the running game; false (with a log line) when it cannot
  /// be watched now.
  virtual bool WatchLastPlay() = 0;
  /// Whether the player's best play of this level is kept, to race it.
  virtual bool HasBestPlayOf(int /*levelUnique*/) const { return false; }
  /// Plays the level again with the player's best play of it beside as ghost balls; false (with a
  /// log line) when it cannot be raced now.
  virtual bool RaceBestPlay(int /*levelUnique*/) { return false; }

 private:
  static inline LevelWatch* current_ = nullptr;
};

}  // namespace vx
