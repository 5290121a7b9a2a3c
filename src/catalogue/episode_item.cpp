/*
 * Builds an episode's captions from its position, owns its levels and rolls their results up.
 * Parse creates the levels; once results have been put into them, ProcessProgress sums them and
 * derives the statuses, and SetAsAvailable may then override the episode's own. The world number
 * comes through the parent pointer and is 0 without one.
 */
#include "catalogue/episode_item.h"

#include "catalogue/text_parsing.h"
#include "catalogue/world_item.h"
#include "platform/core/log.h"

namespace vx {
EpisodeItem::EpisodeItem(int32_t number_, WorldItem* world) : MenuItemBase(number_), world_(world) {
  int64_t w = World();
  int64_t e = number;
  uniqueKey = std::to_string(w) + FormatTwoDigits(number);
  uniqueNum = static_cast<int32_t>(w * 100 + e);
  // Episode titles count 400 levels a world, level titles 80: they agree in world 1 only.
  int64_t first = (w - 1) * 400 + (e - 1) * 20 + 1;
  // World 2, episode 3 gives the key "203", the number 203 and the title "441-460".
  int64_t last = (w - 1) * 400 + e * 20;
  title = std::to_string(static_cast<int32_t>(first)) + "-" + std::to_string(static_cast<int32_t>(last));
}

EpisodeItem::~EpisodeItem() = default;

int32_t EpisodeItem::World() const { return world_ != nullptr ? world_->Number() : 0; }

bool EpisodeItem::Parse(const pugi::xml_node& element) {
  // The old levels are destroyed even when the parse then fails, so pointers to them must not be
  // kept across this call.
  levels_.clear();
  std::string where = "catalogue: world " + std::to_string(World()) + ", Episode" + std::to_string(number);
  if (!element) {
    Log::Warning(where + " is missing; the episode has no levels");
    return false;
  }
  std::optional<int32_t> count = ReadIntAttribute(element, "Levels");
  if (!count || *count > maxChildren) {
    Log::Warning(where + " has a missing, non-integer or out-of-range \"Levels\" (\"" +
                 element.attribute("Levels").value() + "\"); the episode has no levels");
    return false;
  }
  // Numbers run from 1 without gaps, which GetLevel relies on when it checks n against the size. A
  // count of 0 adds nothing and still succeeds.
  for (int32_t n = 1; n <= *count; ++n) levels_.emplace(n, std::make_unique<LevelItem>(n, this));
  return true;
}

std::vector<LevelItem*> EpisodeItem::Levels() const {
  std::vector<LevelItem*> out;
  out.reserve(levels_.size());
  for (const auto& [n, level] : levels_) out.push_back(level.get());
  return out;
}

LevelItem& EpisodeItem::GetLevel(int32_t n) {
  if (n >= 1 && n <= LevelCount()) return *levels_.at(n);
  if (!placeholder_) placeholder_ = std::make_unique<LevelItem>(0, this);
  // One placeholder serves every out-of-range call, so this also wipes results written through a
  // reference handed out earlier.
  placeholder_->Reset();
  return *placeholder_;
}

LevelItem* EpisodeItem::GetFirstLevel() const {
  return levels_.empty() ? nullptr : levels_.begin()->second.get();
}

LevelItem* EpisodeItem::GetLastLevel() const {
  return levels_.empty() ? nullptr : levels_.rbegin()->second.get();
}

LevelItem* EpisodeItem::GetNextLevel(const LevelItem& level) const {
  if (level.Number() == LevelCount()) return nullptr;
  // Only the number is matched: after the placeholder, numbered 0, comes level 1 if there is one.
  auto it = levels_.find(level.Number() + 1);
  return it == levels_.end() ? nullptr : it->second.get();
}

LevelItem* EpisodeItem::GetPreviousLevel(const LevelItem& level) const {
  if (level.Number() == 1) return nullptr;
  auto it = levels_.find(level.Number() - 1);
  return it == levels_.end() ? nullptr : it->second.get();
}

void EpisodeItem::ProcessProgress() {
  // AddSums accumulates, so without this a second run would double the totals.
  ClearSums();
  for (auto& [n, level] : levels_) {
    level->ProcessProgress();
    AddSums(*level);
  }
  // Overwrites an Available mark, so SetAsAvailable has to come after this.
  SetStatusFromScore();
}

void EpisodeItem::SetAsAvailable(bool backward) {
  status = ItemStatus::Available;
  if (backward && world_ != nullptr) world_->SetAsAvailable();
}

void EpisodeItem::Reset() {
  status = ItemStatus::Locked;
  ClearSums();
  levels_.clear();
}

}  // namespace vx
