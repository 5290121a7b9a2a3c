/*
 * Fills one friend line from a borrowed FBFriend and keeps the pointer, so that UpdateFriend can
 * repeat the same work later.
 */
#include "online/invitable_friend_item_wrapper.h"

#include "online/fb_friend.h"
#include "online/podium_item_wrapper.h"
#include "platform/core/field_binder.h"
#include "platform/render/texture.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

void InvitableFriendItemWrapper::Bind(FieldBinder& b) {
  b.Field("FriendImage", image_);
  b.Field("FriendName", name_);
  b.Field("FriendToggle", toggle_);
}

void InvitableFriendItemWrapper::SetupFriend(const FBFriend* f) {
  friend_ = f;
  // Null forgets the kept friend but leaves the widgets as they are.
  if (f == nullptr) return;
  if (image_) {
    // A texture without pixels counts as no picture, so the default sprite is shown for it too.
    if (const auto& picture = f->Picture(); picture && picture->HasPixels()) {
      image_->SetPicture(picture);
    } else {
      image_->SetPicture(nullptr);
      image_->SetSprite(std::string(PodiumItemWrapper::kDefaultUserPicture));
    }
  }
  if (name_) name_->SetText(f->Name());
}

void InvitableFriendItemWrapper::UpdateFriend() { SetupFriend(friend_); }

Toggle* InvitableFriendItemWrapper::FriendToggle() const { return toggle_.get(); }

}  // namespace vx
