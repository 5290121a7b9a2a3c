#pragma once
// What the podium asks of the replays: to play a best play downloaded from the game server (a
// friend's, or the player's own), watched or raced. The replays' BestPlays registers itself with
// BestPlayViewer::Set while it exists; while none is registered there is nothing to play.
#include <string>

namespace vx {

class BestPlayViewer {
 public:
  enum class Mode { Watch, Race };
  virtual ~BestPlayViewer() = default;

  static BestPlayViewer* Get() { return current_; }
  static void Set(BestPlayViewer* viewer) { current_ = viewer; }

  /// Plays `replay` (a replay file's bytes), the best play of `who`: watched as the player's own
  /// last play is (nothing stored, uploaded or charged), or raced as ghost balls beside the
  /// player's own play. False, with a sentence for the player in `error`, when it cannot be
  /// played here (recorded by another build of the game, damaged, or the game is busy).
  virtual bool PlayBestPlay(const std::string& replay, const std::string& who, Mode mode, std::string& error) = 0;

 private:
  static inline BestPlayViewer* current_ = nullptr;
};

}  // namespace vx
