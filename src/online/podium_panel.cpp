/*
 * Shows the podium cache in the menus. The panel registers itself as the current PodiumView when
 * it wakes; opening it shows the loading text, and filling it replaces all lines and stacks them
 * in the scroll view. The pictures on level, episode and world buttons are refreshed separately
 * from the highest levels.
 */
#include "online/podium_panel.h"

#include "catalogue/episode_item.h"
#include "catalogue/world_item.h"
#include "menus/episode_item_wrapper.h"
#include "menus/level_item_wrapper.h"
#include "menus/level_selection_menus.h"
#include "menus/menu_manager.h"
#include "menus/world_item_wrapper.h"
#include "online/fb_friend.h"
#include "online/podium_item_wrapper.h"
#include "online/podium_manager.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace vx {
namespace {

// Keeps one entry per record, in order; the flag tells a friend whose picture has not arrived
// (true, null) from no friend (false, null).
FriendScoreList Pictures(const std::vector<LevelScore>& records) {
  FriendScoreList list;
  for (const LevelScore& s : records) list.push_back({s.Friend != nullptr, s.Friend ? s.Friend->Picture() : nullptr});
  return list;
}

}  // namespace

void PodiumPanel::Bind(FieldBinder& b) {
  b.Field("Container", container_);
  b.Field("LoadingText", loading_text_);
  b.Field("ItemPrefab", item_prefab_);
  b.Field("LineHeight", line_height_);
  b.Field("LineSpacing", line_spacing_);
}

void PodiumPanel::Awake() {
  // The first view registered stays; a panel that wakes later does not take its place.
  if (PodiumView::Get() == nullptr) PodiumView::Set(this);
}

void PodiumPanel::OnDestroy() {
  if (PodiumView::Get() == this) PodiumView::Set(nullptr);
}

std::vector<GameObject*> PodiumPanel::Lines() const {
  std::vector<GameObject*> lines;
  if (!container_) return lines;
  // Lines already marked for destruction can still be children of the container, so they are left
  // out.
  for (Transform* child : container_->transform().children())
    if (child->gameObject().GetComponent<PodiumItemWrapper>() && !child->gameObject().IsDestroying())
      lines.push_back(&child->gameObject());
  return lines;
}

void PodiumPanel::ShowPodiumPanel() {
  if (loading_text_) loading_text_->SetActive(true);
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowPodiumPanel();
}

void PodiumPanel::ClearPodiumPanel() {
  for (GameObject* line : Lines()) engine().Destroy(line);
}

void PodiumPanel::FillPodiumPanel(const std::vector<LevelScore>& records) {
  if (MenuManager::Instance() == nullptr) return;
  if (loading_text_) loading_text_->SetActive(false);
  ClearPodiumPanel();
  if (!container_) {
    Log::Warning("PodiumPanel on " + gameObject().Path() + ": no container for the lines");
    return;
  }
  // The new lines are collected here instead of being read back through Lines().
  std::vector<GameObject*> lines;
  for (const LevelScore& s : records) {
    if (s.Friend == nullptr) continue;
    GameObject* line = engine().System<PrefabLibrary>().Instantiate(item_prefab_, &container_->transform());
    if (line == nullptr) break;  // the library said why
    // Numbered by the lines made, not by the records, so a skipped record leaves no gap in the
    // names.
    line->SetName("PodiumLine" + std::to_string(lines.size() + 1));
    if (auto* wrapper = line->GetComponent<PodiumItemWrapper>()) wrapper->SetupFriendScore(s);
    lines.push_back(line);
  }
  StackLines(*container_, lines, line_height_, line_spacing_);
}

void PodiumPanel::StackLines(RectTransform& container, const std::vector<GameObject*>& lines, float height, float spacing) {
  // y is the top edge of the next line, counted downwards from 0. With height 96 and spacing 8,
  // two lines are centred at -56 and -160, y ends at -216 and the container becomes 216 tall.
  float y = -spacing;
  for (GameObject* line : lines) {
    if (!line->activeSelf()) continue;
    if (auto* rect = line->GetComponent<RectTransform>()) rect->SetAnchoredPosition({0, y - height / 2});
    y -= height + spacing;
  }
  container.SetSizeDelta({container.sizeDelta().x, -y});
  // 1 is the top of the scroll range. It is set after the resize, because the range depends on the
  // content's height.
  if (auto* view = container.gameObject().GetComponentInParent<ScrollRect>()) view->SetVerticalNormalizedPosition(1);
}

void PodiumPanel::ShowHighestLevels(const PodiumManager& podiums) {
  LevelSelectionMenus* menus = LevelSelectionMenus::Current();
  if (menus == nullptr) return;
  // An entry without its catalogue item has no numbers to ask the cache for, so it is skipped.
  if (EpisodeItemWrapper* episode = menus->currentEpisode(); episode && episode->Item()) {
    const int32_t w = episode->Item()->World(), e = episode->Item()->Number();
    for (auto& [level, wrapper] : episode->LevelWrapperList())
      if (wrapper) wrapper->SetupScores(Pictures(podiums.LevelHighestLevels(w, e, level)));
  }
  if (WorldItemWrapper* world = menus->currentWorld(); world && world->Item()) {
    const int32_t w = world->Item()->Number();
    for (auto& [episode, wrapper] : world->EpisodeWrapperList())
      if (wrapper) wrapper->SetupScores(Pictures(podiums.EpisodeHighestLevels(w, episode)));
  }
  for (const auto& [world, wrapper] : menus->worldItemWrapperList())
    if (wrapper) wrapper->SetupScores(Pictures(podiums.WorldHighestLevels(world)));
}

}  // namespace vx
