/*
 * Fills the widgets of one podium line from a score record, leaving out those that are not bound.
 */
#include "online/podium_item_wrapper.h"

#include "online/fb_friend.h"
#include "online/level_score.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

void PodiumItemWrapper::Bind(FieldBinder& b) {
  b.Field("PodiumImage", picture_);
  b.Field("PodiumName", name_);
  b.Field("PodiumScore", score_);
  b.Field("Star1", star1_);
  b.Field("Star2", star2_);
  b.Field("Star3", star3_);
}

void PodiumItemWrapper::SetupFriendScore(const LevelScore& s) {
  if (s.Friend == nullptr) return;
  if (picture_) {
    if (const auto& picture = s.Friend->Picture(); picture && picture->HasPixels()) {
      picture_->SetPicture(picture);
    } else {
      // The line may have shown another friend before, so the old picture is dropped before the
      // default sprite is set.
      picture_->SetPicture(nullptr);
      picture_->SetSprite(std::string(kDefaultUserPicture));
    }
  }
  if (name_) name_->SetText(s.Friend->Name());
  if (score_) score_->SetText(std::to_string(s.Score));
  // The tests build on each other: 2 stars show Star1 and Star2 and hide Star3.
  if (star1_) star1_->SetActive(s.Stars > 0);
  if (star2_) star2_->SetActive(s.Stars > 1);
  if (star3_) star3_->SetActive(s.Stars > 2);
}

}  // namespace vx
