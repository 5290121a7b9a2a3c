#pragma once
#include <array>
#include <string>
#include <string_view>

#include "menus/friend_score_view.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Button;
class GameObject;
class LevelItem;
class PanelButton;
class Text;
class UiImage;

/// A level entry of the level menus, made from the level template. Two buttons: the panel
/// service's `PanelButton` takes the clicks (also on a locked level, which answers "Locked") and
/// can be the selected level button; the plain `Button` shows by its interactable state whether
/// the level may be played.
class LevelItemWrapper : public Component {
 public:
  static constexpr std::string_view kTypeName = "LevelItemWrapper";
  static constexpr int kStars = 3;
  static constexpr int kPodiumSlots = 3;
  static constexpr std::string_view kStarOn = "Sprites/Stars/Star_1";
  static constexpr std::string_view kStarOff = "Sprites/Stars/Star_0";

  void Bind(FieldBinder& b) override;

  LevelItem* Item() const { return item_; }
  void SetItem(LevelItem* item) { item_ = item; }

  vx::PanelButton* panelButton() const;
  /// The availability button: the plain Button on the object the template names (a PanelButton
  /// there is skipped, it is the click button).
  vx::Button* button() const;
  vx::Text* text() const;
  UiImage* background() const;
  UiImage* lockImage() const;
  UiImage* coinsImage() const;
  vx::Button* podiumRectButton() const;
  GameObject* podiumIcon() const;
  /// Podium slot 1 to 3.
  GameObject* podiumSlot(int slot) const;
  UiImage* podiumImage(int slot) const;
  /// Star 1 to 3.
  UiImage* star(int k) const;

  /// Star pictures for a result: star k shows "Star_1" at full opacity when `stars` >= k, else
  /// "Star_0" in the colour star 1 has in the template.
  void SetupStars(int stars);
  /// Interactable exactly when enabled; the lock shown exactly when showLock and not enabled;
  /// the stars shown exactly when enabled; on an enabled level a cost of 1 to 3 coins shows the
  /// matching coin picture (the coin picture is never hidden here).
  void SetState(bool enabled, bool showLock, int coins);
  /// The coin picture for a cost ("Sprites/GoldCoinSmallx1" to "x3"); empty for other counts.
  static std::string CoinsPicture(int coins);
  /// Friend pictures: the podium slots and icon hidden, then the first three scores fill slots 1 to 3.
  void SetupScores(const FriendScoreList& list);

 private:
  LevelItem* item_ = nullptr;
  Ref<vx::PanelButton> panel_button_;
  Ref<GameObject> button_object_;
  Ref<vx::Text> text_;
  Ref<UiImage> background_;
  Ref<UiImage> lock_image_;
  Ref<UiImage> coins_image_;
  Ref<vx::Button> podium_rect_button_;
  Ref<GameObject> podium_icon_;
  std::array<Ref<GameObject>, kPodiumSlots> podiums_;
  std::array<Ref<UiImage>, kPodiumSlots> podium_images_;
  std::array<Ref<UiImage>, kStars> stars_;
};

}  // namespace vx
