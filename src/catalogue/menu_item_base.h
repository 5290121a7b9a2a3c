#pragma once
#include <cstdint>
#include <climits>
#include <string>

#include "catalogue/item_status.h"

namespace vx {

/// What worlds, episodes and levels have in common: position, captions, status and results.
/// Everything but the results is derived from the position when the node is created.
class MenuItemBase {
 public:
  static constexpr int32_t levelsXepisode = 20;
  static constexpr int32_t episodesXworld = 4;
  /// Largest child count a catalogue may declare: unique numbers keep the game's order only
  /// while a world holds at most 99 episodes and an episode at most 99 levels.
  static constexpr int32_t maxChildren = 99;

  ItemStatus Status() const { return status; }
  int32_t Number() const { return number; }
  const std::string& Title() const { return title; }
  int32_t Score() const { return score; }
  int32_t Stars() const { return stars; }
  int32_t Tries() const { return tries; }
  int32_t Hits() const { return hits; }
  const std::string& UniqueKey() const { return uniqueKey; }
  int32_t UniqueNum() const { return uniqueNum; }

 protected:
  explicit MenuItemBase(int32_t number_) : number(number_) {}
  MenuItemBase(const MenuItemBase&) = delete;
  MenuItemBase& operator=(const MenuItemBase&) = delete;
  ~MenuItemBase() = default;

  void ClearSums() { score = stars = tries = hits = 0; }
  // Sums saturate: results come from files the player can edit, and must not overflow.
  void AddSums(const MenuItemBase& child) {
    score = SaturatingAdd(score, child.score);
    stars = SaturatingAdd(stars, child.stars);
    tries = SaturatingAdd(tries, child.tries);
    hits = SaturatingAdd(hits, child.hits);
  }
  static int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t{a} + int64_t{b};
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
  }
  void SetStatusFromScore() { status = score <= 0 ? ItemStatus::Locked : ItemStatus::Played; }

  ItemStatus status = ItemStatus::Locked;
  int32_t number = 0;
  std::string title;
  int32_t score = 0;
  int32_t stars = 0;
  int32_t tries = 0;
  int32_t hits = 0;
  std::string uniqueKey;
  int32_t uniqueNum = 0;
};

}  // namespace vx
