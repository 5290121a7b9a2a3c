#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class Text;
class UiImage;
struct LevelScore;

/// One line of the podium panel: the friend's picture, name and score and up to three stars.
class PodiumItemWrapper : public Component {
 public:
  static constexpr std::string_view kTypeName = "PodiumItemWrapper";
  static constexpr std::string_view kDefaultUserPicture = "Sprites/UI/User";

  void Bind(FieldBinder& b) override;
  /// Shows the record (nothing when it has no friend): picture (the default one while the
  /// friend has none), name, score, Star1..3 shown for more than 0, 1 and 2 stars.
  void SetupFriendScore(const LevelScore& score);

 private:
  Ref<UiImage> picture_;
  Ref<Text> name_, score_;
  Ref<GameObject> star1_, star2_, star3_;
};

}  // namespace vx
