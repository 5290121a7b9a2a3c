/*
 * Fills one podium line from a LevelScore. PodiumPanel creates the line and calls
 * SetupFriendScore, which sets both states of what it shows, so a line can be filled again for
 * another friend. The Watch and Race buttons lead back to UserManager::PlayBestPlay when clicked.
 */
#include "online/podium_item_wrapper.h"

#include "online/fb_friend.h"
#include "flow/interface_language.h"
#include "menus/menu_manager.h"
#include "online/level_score.h"
#include "online/user_manager.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

// Each of these may be left unbound: SetupFriendScore tests every reference before using it.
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
  b.Field("PodiumWatchButton", watch_);
  b.Field("PodiumWatchText", watch_text_);
  b.Field("PodiumRaceButton", race_);
  b.Field("PodiumRaceText", race_text_);
}

// A record without a friend leaves the line exactly as it was.
void PodiumItemWrapper::SetupFriendScore(const LevelScore& s, int rank, bool own) {
  if (s.Friend == nullptr) return;
  // The podium's own three steps, then a plain grey.
  static constexpr Color kRankColors[] = {Color::Bytes(242, 182, 49), Color::Bytes(184, 194, 207), Color::Bytes(208, 138, 82)};
  if (rank_) rank_->SetText(rank > 0 ? std::to_string(rank) : std::string());
  if (rank_badge_) {
    rank_badge_->gameObject().SetActive(rank > 0);
    // The range test guards the table index: rank 2 takes entry 1, while rank 4, or 0 for no rank,
    // takes the grey.
    rank_badge_->SetColor(rank >= 1 && rank <= 3 ? kRankColors[rank - 1] : Color::Bytes(220, 227, 237));
  }
  if (background_) background_->SetColor(own ? kOwnLineColor : Color::White());
  if (name_) name_->SetFont(own ? "DejaVuSans-Bold" : "DejaVuSans");
  if (picture_) {
    // A picture without pixels counts as none, so the default is shown.
    if (const auto& picture = s.Friend->Picture(); picture && picture->HasPixels()) {
      picture_->SetPicture(picture);
    } else {
      picture_->SetPicture(nullptr);
      picture_->SetSprite(std::string(kDefaultUserPicture));
    }
  }
  if (name_) name_->SetText(s.Friend->Name());
  if (score_) score_->SetText(std::to_string(s.Score));
  // Two stars show Star1 and Star2 and hide Star3.
  if (star1_) star1_->SetActive(s.Stars > 0);
  if (star2_) star2_->SetActive(s.Stars > 1);
  if (star3_) star3_->SetActive(s.Stars > 2);
  // Level 0 marks an episode's or a world's total, which has no single play to show.
  const bool offered = s.HasBestPlay && !own && s.Level != 0;
  const InterfaceLanguage lang = MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
  // Copied because the click comes later, when the record may be gone: the panel passes an element
  // of a local list.
  const std::string id = s.Friend->Id();
  const int32_t w = s.World, e = s.Episode, l = s.Level;
  const auto offer = [&](const Ref<Button>& button, const Ref<Text>& text, std::string_view label, BestPlayViewer::Mode mode) {
    Button* b = button.get();
    if (b == nullptr) return;
    b->gameObject().SetActive(offered);
    // Without this, filling the line twice would start the play twice on one click.
    b->onClick.RemoveAllListeners();
    if (offered)
      b->onClick.AddListener([id, w, e, l, mode] {
        if (UserManager* users = UserManager::Instance()) users->PlayBestPlay(id, w, e, l, mode);
      });
    if (Text* t = text.get()) t->SetText(std::string(label));
  };
  offer(watch_, watch_text_, Localized(lang, "Watch", "Revoir", "Repetición"), BestPlayViewer::Mode::Watch);
  offer(race_, race_text_, Localized(lang, "Race", "Défier", "Retar"), BestPlayViewer::Mode::Race);
}

}  // namespace vx
