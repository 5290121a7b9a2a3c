/*
 * Derives a level's key, number and title from its place in the catalogue and carries its four
 * results. Results enter through SetScore or ParseScore, neither of which touches the status.
 * ProcessProgress then derives the status from the score, and SetAsAvailable may override it and
 * pass the mark up to the parents.
 */
#include "catalogue/level_item.h"

#include "catalogue/episode_item.h"
#include "catalogue/text_parsing.h"
#include "catalogue/world_item.h"

namespace vx {
LevelItem::LevelItem(int32_t number_, EpisodeItem* episode) : MenuItemBase(number_), episode_(episode) {
  int64_t w = World();
  int64_t e = Episode();
  uniqueKey = std::to_string(w) + FormatTwoDigits(static_cast<int32_t>(e)) + FormatTwoDigits(number);
  // Wide arithmetic: a detached level may carry any numbers, and must not overflow.
  uniqueNum = static_cast<int32_t>(w * 10000 + e * 100 + number);
  // Level 5 of world 2, episode 3 has the key "20305", the number 20305 and the title "125" (80 +
  // 40 + 5).
  title = std::to_string(SeqNumber());
}

int32_t LevelItem::SeqNumber() const {
  int64_t w = World();
  int64_t e = Episode();
  return static_cast<int32_t>((w - 1) * 80 + (e - 1) * 20 + number);
}

std::string LevelItem::ToString() const { return "LevelItem: " + uniqueKey; }

int32_t LevelItem::World() const { return episode_ != nullptr ? episode_->World() : 0; }

int32_t LevelItem::Episode() const { return episode_ != nullptr ? episode_->Number() : 0; }

void LevelItem::SetScore(int32_t score_, int32_t stars_, int32_t tries_, int32_t hits_) {
  score = score_;
  stars = stars_;
  tries = tries_;
  hits = hits_;
}

bool LevelItem::ParseScore(const pugi::xml_node& element) {
  int32_t* fields[] = {&stars, &score, &tries, &hits};
  const char* names[] = {"Stars", "Score", "Tries", "Hits"};
  for (int i = 0; i < 4; ++i) {
    std::optional<int32_t> value = ReadIntAttribute(element, names[i]);
    // With "Tries" unreadable, the new stars and score stay beside the old tries and hits.
    if (!value) return false;
    *fields[i] = *value;
  }
  return true;
}

void LevelItem::ProcessProgress() { SetStatusFromScore(); }

void LevelItem::SetAsAvailable(bool backward) {
  status = ItemStatus::Available;
  // A level always asks its episode to mark the whole path up to the world.
  if (backward && episode_ != nullptr) episode_->SetAsAvailable(true);
}

void LevelItem::Reset() {
  status = ItemStatus::Locked;
  // The captions stay, since they depend on position alone.
  ClearSums();
}

}  // namespace vx
