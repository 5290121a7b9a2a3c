/*
 * Shows the podium of one level, episode or world, and puts friends' pictures on the level
 * selection buttons. ShowPodiumPanel sets the title and a waiting text and opens the panel;
 * FillPodiumPanel later replaces that text with one line per result. PodiumManager reaches the
 * panel through the PodiumView registration made in Awake. The rows are child objects of the
 * container, found again through their PodiumItemWrapper.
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
#include "online/user_manager.h"
#include "flow/game_manager.h"
#include "flow/interface_language.h"
#include "catalogue/worlds_list.h"
#include "platform/ui/ui_text.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace vx {
namespace {

// Keeps one entry per record even when the friend has no picture yet: the flag says that a friend
// is there, the picture may be null.
FriendScoreList Pictures(const std::vector<LevelScore>& records) {
  FriendScoreList list;
  for (const LevelScore& s : records) list.push_back({s.Friend != nullptr, s.Friend ? s.Friend->Picture() : nullptr});
  return list;
}

}  // namespace

void PodiumPanel::Bind(FieldBinder& b) {
  b.Field("Container", container_);
  b.Field("LoadingText", loading_text_);
  b.Field("Subject", subject_);
  b.Field("ItemPrefab", item_prefab_);
  b.Field("LineHeight", line_height_);
  b.Field("LineSpacing", line_spacing_);
}

void PodiumPanel::Awake() {
  // The first panel to wake keeps the registration; a later one does not replace it.
  if (PodiumView::Get() == nullptr) PodiumView::Set(this);
}

void PodiumPanel::OnDestroy() {
  // Only the registered panel withdraws itself, so destroying another one leaves the view in
  // place.
  if (PodiumView::Get() == this) PodiumView::Set(nullptr);
}

// Skips lines already marked for destruction, which can still be children of the container, so
// that cleared lines are not counted or destroyed again.
std::vector<GameObject*> PodiumPanel::Lines() const {
  std::vector<GameObject*> lines;
  if (!container_) return lines;
  for (Transform* child : container_->transform().children())
    if (child->gameObject().GetComponent<PodiumItemWrapper>() && !child->gameObject().IsDestroying())
      lines.push_back(&child->gameObject());
  return lines;
}

// Loads nothing itself: the waiting text stays until FillPodiumPanel hides it. The texts are set
// before the menu opens the panel and fall back to English without a menu manager.
void PodiumPanel::ShowPodiumPanel(int32_t world, int32_t episode, int32_t level) {
  MenuManager* menus = MenuManager::Instance();
  const InterfaceLanguage lang = menus ? menus->Language() : InterfaceLanguage::English;
  if (subject_) subject_->SetText(SubjectOf(world, episode, level, lang));
  if (loading_text_) {
    loading_text_->SetActive(true);
    // Signed out there is nothing to wait for: the friends' results come with the sign-in.
    const bool signed_in = UserManager::Instance() != nullptr && UserManager::Instance()->IsLoggedIn();
    if (Text* t = loading_text_->GetComponent<Text>())
      t->SetText(std::string(signed_in ? Localized(lang, "Loading...", "Chargement...", "Cargando...")
                                       : Localized(lang, "Sign in to see how your friends did.",
                                                   "Connectez-vous pour voir les résultats de vos amis.",
                                                   "Inicia sesión para ver los resultados de tus amigos.")));
  }
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowPodiumPanel();
}

// Lines() returns its own list, so destroying objects does not disturb a walk over the container's
// children.
void PodiumPanel::ClearPodiumPanel() {
  for (GameObject* line : Lines()) engine().Destroy(line);
}

void PodiumPanel::FillPodiumPanel(const std::vector<LevelScore>& records) {
  if (MenuManager::Instance() == nullptr) return;
  // Hidden even when there are no records, so an empty result ends the waiting too.
  if (loading_text_) loading_text_->SetActive(false);
  ClearPodiumPanel();
  if (!container_) {
    Log::Warning("PodiumPanel on " + gameObject().Path() + ": no container for the lines");
    return;
  }
  // Filtered before ranking so that ranks and lines share one index and a record without a friend
  // takes up no rank.
  std::vector<LevelScore> listed;
  for (const LevelScore& s : records)
    if (s.Friend != nullptr) listed.push_back(s);
  const std::vector<int> ranks = Ranks(listed);
  const std::string me = UserManager::Instance() ? UserManager::Instance()->MeId() : std::string();
  std::vector<GameObject*> lines;
  for (size_t i = 0; i < listed.size(); ++i) {
    GameObject* line = engine().System<PrefabLibrary>().Instantiate(item_prefab_, &container_->transform());
    // The lines made so far are kept and still stacked below.
    if (line == nullptr) break;  // the library said why
    line->SetName("PodiumLine" + std::to_string(lines.size() + 1));
    if (auto* wrapper = line->GetComponent<PodiumItemWrapper>())
      wrapper->SetupFriendScore(listed[i], ranks[i], listed[i].Friend->Id() == me);
    lines.push_back(line);
  }
  StackLines(*container_, lines, line_height_, line_spacing_);
}

// Places the lines downwards and fits the container to them. With height 60 and spacing 10, the
// centres are at -40 and -110 and two lines give a container height of 150: two heights and three
// spacings. Without lines the height is one spacing.
void PodiumPanel::StackLines(RectTransform& container, const std::vector<GameObject*>& lines, float height, float spacing) {
  float y = -spacing;
  for (GameObject* line : lines) {
    // An inactive line takes no room, so it leaves no gap.
    if (!line->activeSelf()) continue;
    if (auto* rect = line->GetComponent<RectTransform>()) rect->SetAnchoredPosition({0, y - height / 2});
    y -= height + spacing;
  }
  container.SetSizeDelta({container.sizeDelta().x, -y});
  // Done after the resize, so that the scroll position applies to the new height.
  if (auto* view = container.gameObject().GetComponentInParent<ScrollRect>()) view->SetVerticalNormalizedPosition(1);
}

// Equal scores share a rank and the next lower score skips ahead: 900, 700, 700, 500 give 1, 2, 2,
// 4. Only neighbours are compared, so the records must arrive sorted by score.
std::vector<int> PodiumPanel::Ranks(const std::vector<LevelScore>& records) {
  std::vector<int> ranks;
  for (size_t i = 0; i < records.size(); ++i)
    ranks.push_back(i > 0 && records[i].Score == records[i - 1].Score ? ranks.back() : static_cast<int>(i) + 1);
  return ranks;
}

// The numbering allots 80 levels to a world and 20 to an episode, all counted from 1: world 1,
// episode 1, level 1 is 80 + 20 + 1 - 100 = 1, and the first level of world 2 is 81.
std::string PodiumPanel::SubjectOf(int32_t world, int32_t episode, int32_t level, InterfaceLanguage language) {
  // Levels are named by their number in the whole game, as on the level buttons.
  auto seq = [world](int32_t e, int32_t l) { return std::to_string(world * 80 + e * 20 + l - 100); };
  if (episode <= 0)
    return std::string(Localized(language, "World ", "Monde ", "Mundo ")) + std::to_string(world);
  // An episode is named by its range: episode 2 of world 1 reads "Levels 21-40".
  if (level <= 0) {
    // Used when there is no game manager or the catalogue gives no positive count; a count of 15
    // would end the range above at 35.
    int32_t last = 20;
    if (GameManager* game = GameManager::Instance())
      if (const int32_t count = game->WorldsList().GetWorld(world).GetEpisode(episode).LevelCount(); count > 0) last = count;
    return std::string(Localized(language, "Levels ", "Niveaux ", "Niveles ")) + seq(episode, 1) + "-" + seq(episode, last);
  }
  return std::string(Localized(language, "Level ", "Niveau ", "Nivel ")) + seq(episode, level);
}

// Refreshes three sets of buttons: the levels of the current episode, the episodes of the current
// world, and the worlds. Each wrapper gets a list even when it is empty, so friends who have moved
// on are not left in the data it was given before.
void PodiumPanel::ShowHighestLevels(const PodiumManager& podiums) {
  LevelSelectionMenus* menus = LevelSelectionMenus::Current();
  if (menus == nullptr) return;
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
  // Needs no current world or episode, so the world buttons are updated even when both steps above
  // were skipped.
  for (const auto& [world, wrapper] : menus->worldItemWrapperList())
    if (wrapper) wrapper->SetupScores(Pictures(podiums.WorldHighestLevels(world)));
}

}  // namespace vx
