/*
 * Builds the episodes of one world from its XML node, hands them out by number and adds their
 * progress up into the world's own sums and status. Parse fills a map keyed from 1 to the count
 * without gaps, and the lookups and neighbour steps rely on that. The map owns the episodes, so
 * the raw pointers given out dangle after the next Parse or Reset.
 */
#include "catalogue/world_item.h"

#include "catalogue/text_parsing.h"
#include "platform/core/log.h"

namespace vx {

WorldItem::WorldItem(int32_t number_) : MenuItemBase(number_) {
  uniqueKey = std::to_string(number);
  uniqueNum = number;
  title = std::to_string(number);
}

WorldItem::~WorldItem() = default;

bool WorldItem::Parse(const pugi::xml_node& element) {
  episodes_.clear();
  std::string where = "catalogue: World" + std::to_string(number);
  if (!element) {
    Log::Warning(where + " is missing; the world has no episodes");
    return false;
  }
  std::optional<int32_t> count = ReadIntAttribute(element, "Episodes");
  if (!count || *count > maxChildren) {
    Log::Warning(where + " has a missing, non-integer or out-of-range \"Episodes\" (\"" +
                 element.attribute("Episodes").value() + "\"); the world has no episodes");
    return false;
  }
  bool all_parsed = true;
  for (int32_t n = 1; n <= *count; ++n) {
    auto episode = std::make_unique<EpisodeItem>(n, this);
    std::string name = "Episode" + std::to_string(n);
    // A failed episode is still added below, so the keys stay gap-free and GetEpisode can use
    // at(): with a count of 3 and a broken Episode2, the map holds 1, 2 and 3.
    if (!episode->Parse(element.child(name.c_str()))) all_parsed = false;
    episodes_.emplace(n, std::move(episode));
  }
  return all_parsed;
}

std::vector<EpisodeItem*> WorldItem::Episodes() const {
  std::vector<EpisodeItem*> out;
  out.reserve(episodes_.size());
  for (const auto& [n, episode] : episodes_) out.push_back(episode.get());
  return out;
}

EpisodeItem& WorldItem::GetEpisode(int32_t n) {
  if (n >= 1 && n <= EpisodeCount()) return *episodes_.at(n);
  // The placeholder is created on the first out-of-range request and then shared, so a reference
  // kept from an earlier call is reset by the next one.
  if (!placeholder_) placeholder_ = std::make_unique<EpisodeItem>(0, this);
  placeholder_->Reset();
  return *placeholder_;
}

EpisodeItem* WorldItem::GetFirstEpisode() const {
  return episodes_.empty() ? nullptr : episodes_.begin()->second.get();
}

EpisodeItem* WorldItem::GetLastEpisode() const {
  return episodes_.empty() ? nullptr : episodes_.rbegin()->second.get();
}

EpisodeItem* WorldItem::GetNextEpisode(const EpisodeItem& episode) const {
  if (episode.Number() == EpisodeCount()) return nullptr;
  auto it = episodes_.find(episode.Number() + 1);
  return it == episodes_.end() ? nullptr : it->second.get();
}

EpisodeItem* WorldItem::GetPreviousEpisode(const EpisodeItem& episode) const {
  if (episode.Number() == 1) return nullptr;
  auto it = episodes_.find(episode.Number() - 1);
  return it == episodes_.end() ? nullptr : it->second.get();
}

void WorldItem::ProcessProgress() {
  // Cleared first so that a repeated call doesn't count the episodes twice.
  ClearSums();
  for (auto& [n, episode] : episodes_) {
    episode->ProcessProgress();
    AddSums(*episode);
  }
  SetStatusFromScore();
}

void WorldItem::SetAsAvailable() { status = ItemStatus::Available; }

void WorldItem::Reset() {
  status = ItemStatus::Locked;
  ClearSums();
  episodes_.clear();
}

}  // namespace vx
