/*
 * Gives a level menu's entry access to its template parts, shades its background by selection and
 * fills its friend pictures. Bind supplies the references, and the methods that use them tolerate
 * unset ones. The selection shading starts from one remembered base colour, shared by ShowSelected
 * and SetBaseColor.
 */
#include "menus/menu_entry_wrapper.h"

#include <algorithm>
#include <string>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

vx::Button* MenuEntryWrapper::button() const { return button_.get(); }
vx::Text* MenuEntryWrapper::text() const { return text_.get(); }
UiImage* MenuEntryWrapper::background() const { return background_.get(); }
GameObject* MenuEntryWrapper::completedImage() const { return completed_image_.get(); }
vx::Button* MenuEntryWrapper::podiumRectButton() const { return podium_rect_button_.get(); }

void MenuEntryWrapper::Bind(FieldBinder& b) {
  b.Field("Button", button_);
  b.Field("Text", text_);
  b.Field("Background", background_);
  b.Field("CompletedImage", completed_image_);
  for (int i = 0; i < kFriendSlots; ++i) {
    // The names count from 1: i = 0 binds "Friend1" and "Friend1Image".
    const std::string slot = "Friend" + std::to_string(i + 1);
    b.Field(slot, friends_[i]);
    b.Field(slot + "Image", friend_images_[i]);
  }
  b.Field("PodiumRectButton", podium_rect_button_);
}

void MenuEntryWrapper::ShowSelected(bool selected) {
  UiImage* image = background_.get();
  if (image == nullptr) return;
  // Taken once, before the first shading; reading the image again later would darken an already
  // darkened colour.
  if (!template_color_) template_color_ = image->color();
  constexpr float kUnselectedShade = 0.72f;
  const Color c = *template_color_;
  // Only the colour channels are scaled: 0.5 becomes 0.36, and the alpha stays.
  image->SetColor(selected ? c : Color{c.r * kUnselectedShade, c.g * kUnselectedShade, c.b * kUnselectedShade, c.a});
}

void MenuEntryWrapper::SetBaseColor(const Color& color) {
  // The image gets the full colour here, even on an unselected entry, until ShowSelected runs
  // again.
  template_color_ = color;
  if (UiImage* image = background_.get()) image->SetColor(color);
}

GameObject* MenuEntryWrapper::friendSlot(int slot) const {
  return slot >= 1 && slot <= kFriendSlots ? friends_[slot - 1].get() : nullptr;
}

UiImage* MenuEntryWrapper::friendImage(int slot) const {
  return slot >= 1 && slot <= kFriendSlots ? friend_images_[slot - 1].get() : nullptr;
}

void MenuEntryWrapper::SetupScores(const FriendScoreList& list) {
  for (const auto& slot : friends_)
    if (slot) slot->SetActive(false);
  // Six scores fill four slots; an empty list leaves all of them hidden.
  const int count = std::min<int>(kShownFriends, static_cast<int>(list.size()));
  for (int i = 0; i < count; ++i) ShowFriendPicture(friends_[i].get(), friend_images_[i].get(), list[i]);
}

void ShowFriendPicture(GameObject* slot, UiImage* image, const FriendScoreView& score) {
  if (!score.hasFriend) return;
  if (image) {
    if (score.picture && score.picture->HasPixels()) {
      image->SetPicture(score.picture);
    } else {
      // A texture without pixels counts as no picture, and the default sprite is used.
      image->SetPicture(nullptr);
      image->SetSprite(std::string(MenuEntryWrapper::kDefaultUserPicture));
    }
  }
  if (slot) slot->SetActive(true);
}

}  // namespace vx
