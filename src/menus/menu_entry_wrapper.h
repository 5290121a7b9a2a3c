#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "menus/friend_score_view.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class GameObject;
class Text;
class UiImage;

/// What a world entry and an episode entry of the level menus have in common: the entry's
/// button, caption, background, completed mark, five friend slots with their pictures and the
/// podium button. The references are set in the entry template.
class MenuEntryWrapper : public Component {
 public:
  static constexpr int kFriendSlots = 5;
  /// Friend slots that receive pictures; the fifth stays hidden.
  static constexpr int kShownFriends = 4;
  static constexpr std::string_view kDefaultUserPicture = "Sprites/UI/User";

  void Bind(FieldBinder& b) override;

  vx::Button* button() const;
  vx::Text* text() const;
  UiImage* background() const;
  GameObject* completedImage() const;
  /// Slot 1 to 5 (null outside or when the template has none).
  GameObject* friendSlot(int slot) const;
  UiImage* friendImage(int slot) const;
  vx::Button* podiumRectButton() const;

  /// Friend pictures: every slot hidden, then the first four scores in order fill slots 1 to 4
  /// (a score without a friend leaves its slot hidden and uses it up).
  void SetupScores(const FriendScoreList& list);
  /// The selected entry of its list keeps the background colour of its template; the others
  /// are shown darker.
  void ShowSelected(bool selected);
  /// Gives the background another base colour than its template's (the selection shading
  /// follows it).
  void SetBaseColor(const Color& color);

 private:
  Ref<vx::Button> button_;
  Ref<vx::Text> text_;
  Ref<UiImage> background_;
  Ref<GameObject> completed_image_;
  std::array<Ref<GameObject>, kFriendSlots> friends_;
  std::array<Ref<UiImage>, kFriendSlots> friend_images_;
  Ref<vx::Button> podium_rect_button_;
  std::optional<Color> template_color_;  // the background's colour before any selection
};

/// Shows one friend's picture in a slot (the default player picture when the friend has none).
void ShowFriendPicture(GameObject* slot, UiImage* image, const FriendScoreView& score);

}  // namespace vx
