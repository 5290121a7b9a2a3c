/*
 * Gives the level menus access to the parts of one level entry and turns a level's state into what
 * the entry shows. Bind connects the template's named fields, the accessors hand them out, and
 * SetupStars, SetState and SetupScores write the result, the availability and the friends'
 * pictures into them. Podium slots and stars are numbered from 1 for callers and stored from 0.
 * SetupStars and SetState skip parts that are unset.
 */
#include "menus/level_item_wrapper.h"

#include <algorithm>

#include "menus/menu_entry_wrapper.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

vx::PanelButton* LevelItemWrapper::panelButton() const { return panel_button_.get(); }
vx::Text* LevelItemWrapper::text() const { return text_.get(); }
UiImage* LevelItemWrapper::background() const { return background_.get(); }
UiImage* LevelItemWrapper::lockImage() const { return lock_image_.get(); }
UiImage* LevelItemWrapper::coinsImage() const { return coins_image_.get(); }
vx::Button* LevelItemWrapper::podiumRectButton() const { return podium_rect_button_.get(); }
GameObject* LevelItemWrapper::podiumIcon() const { return podium_icon_.get(); }
namespace {
void Show(UiImage* image, bool on) {
  if (image) image->gameObject().SetActive(on);
}
}  // namespace

void LevelItemWrapper::Bind(FieldBinder& b) {
  b.Field("PanelButton", panel_button_);
  b.Field("Button", button_object_);
  b.Field("Text", text_);
  b.Field("Background", background_);
  b.Field("LockImage", lock_image_);
  b.Field("CoinsImage", coins_image_);
  b.Field("PodiumRectButton", podium_rect_button_);
  b.Field("PodiumIcon", podium_icon_);
  for (int i = 0; i < kPodiumSlots; ++i) {
    // Field names count from 1: i = 0 binds Podium1 and Podium1Image.
    const std::string slot = "Podium" + std::to_string(i + 1);
    b.Field(slot, podiums_[i]);
    b.Field(slot + "Image", podium_images_[i]);
  }
  for (int i = 0; i < kStars; ++i) b.Field("Star" + std::to_string(i + 1), stars_[i]);
}

vx::Button* LevelItemWrapper::button() const {
  GameObject* object = button_object_.get();
  if (object == nullptr) return nullptr;
  // A PanelButton can turn up among the Buttons of the object, so the cast is what tells the two
  // kinds apart.
  for (vx::Button* candidate : object->GetComponents<vx::Button>())
    if (dynamic_cast<vx::PanelButton*>(candidate) == nullptr) return candidate;
  return nullptr;
}

GameObject* LevelItemWrapper::podiumSlot(int slot) const {
  // Numbers outside 1 to 3 give null instead of reading past the array; podiumImage and star do
  // the same.
  return slot >= 1 && slot <= kPodiumSlots ? podiums_[slot - 1].get() : nullptr;
}

UiImage* LevelItemWrapper::podiumImage(int slot) const {
  return slot >= 1 && slot <= kPodiumSlots ? podium_images_[slot - 1].get() : nullptr;
}

UiImage* LevelItemWrapper::star(int k) const { return k >= 1 && k <= kStars ? stars_[k - 1].get() : nullptr; }

void LevelItemWrapper::SetupStars(int stars) {
  // The template's colour of the first star is the "not earned" look of all three.
  const Color base = stars_[0] ? stars_[0]->color() : Color::White();
  for (int k = 1; k <= kStars; ++k) {
    UiImage* image = stars_[k - 1].get();
    if (image == nullptr) continue;
    Color c = base;
    // Only the alpha changes, the tint stays. With stars = 2, stars 1 and 2 get the kStarOn
    // picture at alpha 1 and star 3 gets kStarOff with the base alpha.
    if (stars >= k) c.a = 1;
    image->SetColor(c);
    image->SetSprite(std::string(stars >= k ? kStarOn : kStarOff));
  }
}

std::string LevelItemWrapper::CoinsPicture(int coins) {
  // SetState reads the empty string as no picture, so a cost of 4 leaves the coin image as it was.
  if (coins < 1 || coins > 3) return {};
  return "Sprites/GoldCoinSmallx" + std::to_string(coins);
}

void LevelItemWrapper::SetState(bool enabled, bool showLock, int coins) {
  if (vx::Button* b = button()) b->SetInteractable(enabled);
  Show(lock_image_.get(), showLock && !enabled);
  for (const auto& s : stars_) Show(s.get(), enabled);
  if (coins > 0 && enabled) {
    std::string picture = CoinsPicture(coins);
    if (!picture.empty() && coins_image_) {
      coins_image_->SetSprite(picture);
      Show(coins_image_.get(), true);
    }
  }
}

void LevelItemWrapper::SetupScores(const FriendScoreList& list) {
  // All slots are hidden first because the loop below visits only as many as there are scores:
  // with one friend, slots 2 and 3 stay hidden.
  for (const auto& slot : podiums_)
    if (slot) slot->SetActive(false);
  if (podium_icon_) podium_icon_->SetActive(false);
  // Five scores give min(3, 5) = 3, and an empty list gives 0, which leaves the podium hidden.
  const int count = std::min<int>(kPodiumSlots, static_cast<int>(list.size()));
  for (int i = 0; i < count; ++i) ShowFriendPicture(podiums_[i].get(), podium_images_[i].get(), list[i]);
}

}  // namespace vx
