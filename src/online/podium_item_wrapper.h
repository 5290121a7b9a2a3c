#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class GameObject;
class Text;
class UiImage;
struct LevelScore;

/// One line of the podium panel: the friend's picture, name and score and up to three stars, and
/// Watch and Race when the game server holds the friend's best play of the level.
class PodiumItemWrapper : public Component {
 public:
  static constexpr std::string_view kTypeName = "PodiumItemWrapper";
  static constexpr std::string_view kDefaultUserPicture = "Sprites/UI/User";

  void Bind(FieldBinder& b) override;
  /// Shows the record (nothing when it has no friend): its rank (the first three on gold, silver
  /// and bronze), picture (the default one while the friend has none), name, score, Star1..3
  /// shown for more than 0, 1 and 2 stars; the player's own line on its own colour, its name bold.
  /// Watch and Race (PodiumWatchButton, PodiumRaceButton) show for a friend's level result whose
  /// play the server holds: they download it and watch it, or race it as ghost balls
  /// (UserManager::PlayBestPlay).
  void SetupFriendScore(const LevelScore& score, int rank = 0, bool own = false);
  /// The background of the player's own line (the others' are white).
  static constexpr Color kOwnLineColor = Color::Bytes(255, 241, 194);

 private:
  Ref<UiImage> picture_;
  Ref<Text> name_, score_, rank_;
  Ref<UiImage> rank_badge_, background_;
  Ref<GameObject> star1_, star2_, star3_;
  Ref<Button> watch_, race_;
  Ref<Text> watch_text_, race_text_;
};

}  // namespace vx
