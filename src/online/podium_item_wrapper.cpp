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
  b.Field("PodiumRank", rank_);
  b.Field("PodiumRankBadge", rank_badge_);
  b.Field("Background", background_);
}

void PodiumItemWrapper::SetupFriendScore(const LevelScore& s, int rank, bool own) {
  if (s.Friend == nullptr) return;
  // The podium's own three steps, then a plain grey.
  static constexpr Color kRankColors[] = {Color::Bytes(242, 182, 49), Color::Bytes(184, 194, 207), Color::Bytes(208, 138, 82)};
  if (rank_) rank_->SetText(rank > 0 ? std::to_string(rank) : std::string());
  if (rank_badge_) {
    rank_badge_->gameObject().SetActive(rank > 0);
    rank_badge_->SetColor(rank >= 1 && rank <= 3 ? kRankColors[rank - 1] : Color::Bytes(220, 227, 237));
  }
  if (background_) background_->SetColor(own ? kOwnLineColor : Color::White());
  if (name_) name_->SetFont(own ? "DejaVuSans-Bold" : "DejaVuSans");
  if (picture_) {
    if (const auto& picture = s.Friend->Picture(); picture && picture->HasPixels()) {
      picture_->SetPicture(picture);
    } else {
      picture_->SetPicture(nullptr);
      picture_->SetSprite(std::string(kDefaultUserPicture));
    }
  }
  if (name_) name_->SetText(s.Friend->Name());
  if (score_) score_->SetText(std::to_string(s.Score));
  if (star1_) star1_->SetActive(s.Stars > 0);
  if (star2_) star2_->SetActive(s.Stars > 1);
  if (star3_) star3_->SetActive(s.Stars > 2);
}

}  // namespace vx
