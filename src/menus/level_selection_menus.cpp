/*
 * Builds three nested lists, worlds, episodes and levels, from the catalogue and keeps the
 * episodes of one world and the levels of one episode in existence at a time. SetupLevelsMenu
 * clears the old entries and fills the worlds; choosing a world replaces the episode entries, and
 * choosing an episode replaces the level entries, so one build runs down through SelectWorld,
 * PopulateEpisodes and SelectEpisode. current_world_ and current_episode_ mark the shown path, and
 * the episode and level lookups answer only for it. A picked level goes to the game manager, and
 * so does the answer of the unlock dialog.
 */
#include "menus/level_selection_menus.h"

#include <algorithm>
#include <vector>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "menus/episode_item_wrapper.h"
#include "menus/episode_palette.h"
#include "menus/grid_resize.h"
#include "menus/level_item_wrapper.h"
#include "menus/level_menus_social.h"
#include "menus/localized_texts.h"
#include "menus/menu_manager.h"
#include "menus/scroll_center_on_item.h"
#include "menus/world_item_wrapper.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefab_library.h"
#include "platform/ui/button.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace vx {

ScrollRect* LevelSelectionMenus::WorldsRect() const { return worlds_rect_.get(); }
ScrollRect* LevelSelectionMenus::EpisodesRect() const { return episodes_rect_.get(); }
ScrollRect* LevelSelectionMenus::LevelsRect() const { return levels_rect_.get(); }
RectTransform* LevelSelectionMenus::WorldsContainer() const { return worlds_container_.get(); }
RectTransform* LevelSelectionMenus::EpisodesContainer() const { return episodes_container_.get(); }
RectTransform* LevelSelectionMenus::LevelsContainer() const { return levels_container_.get(); }
namespace {

constexpr std::string_view kUnlockYesAction = "LevelMenus.UnlockYesButtonPressed";
constexpr std::string_view kUnlockNoAction = "LevelMenus.UnlockNoButtonPressed";

// Menus objects in order of creation. The newest one alive serves the unlock actions and, when the
// registered one is destroyed, takes its place in the menu manager.
std::vector<Ref<LevelSelectionMenus>>& Live() {
  static std::vector<Ref<LevelSelectionMenus>> live;
  return live;
}

// English stands in while there is no menu manager to ask.
InterfaceLanguage CurrentLanguage() {
  MenuManager* menus = MenuManager::Instance();
  return menus ? menus->Language() : InterfaceLanguage::English;
}

// Serves world and episode entries alike, since both have an Item() with a Status(). An entry
// without an item counts as not available.
template <class Wrapper>
bool IsListAvailable(const Wrapper& w) {
  return w.Item() != nullptr && w.Item()->Status() == ItemStatus::Available;
}

// Brings an entry back to scale 1 before another one becomes the shown entry.
void ResetScale(Component* entry) {
  if (entry) entry->transform().SetLocalScale(Vec3::One());
}

}  // namespace

// --- lifecycle -----------------------------------------------------------------------------------

void LevelSelectionMenus::Bind(FieldBinder& b) {
  b.Field("WorldsRect", worlds_rect_);
  b.Field("WorldsContainer", worlds_container_);
  b.Field("WorldButton", world_button_);
  b.Field("WorldsNavUp", worlds_nav_up_);
  b.Field("WorldsNavDown", worlds_nav_down_);
  b.Field("EpisodesRect", episodes_rect_);
  b.Field("EpisodesContainer", episodes_container_);
  b.Field("EpisodeButton", episode_button_);
  b.Field("EpisodesNavUp", episodes_nav_up_);
  b.Field("EpisodesNavDown", episodes_nav_down_);
  b.Field("LevelsRect", levels_rect_);
  b.Field("LevelsContainer", levels_container_);
  b.Field("LevelButton", level_button_);
  b.Field("Backdrop", backdrop_);
}

LevelSelectionMenus* LevelSelectionMenus::Current() {
  auto& live = Live();
  std::erase_if(live, [](const Ref<LevelSelectionMenus>& r) { return !r; });
  return live.empty() ? nullptr : live.back().get();
}

void LevelSelectionMenus::Awake() {
  Live().emplace_back(this);
  // The latest menus object takes over from an earlier one; OnDestroy hands the place back to the
  // newest one left.
  MenuManager::SetLevelMenus(this);
  UiSystem& ui = engine().System<UiSystem>();
  // The handlers ask Current() at the moment of the press instead of capturing this, so they stay
  // valid when this object goes and another menus object remains.
  ui.RegisterAction(std::string(kUnlockYesAction), [](Component&, std::string_view) {
    if (LevelSelectionMenus* menus = Current()) menus->UnlockYesButtonPressed();
  });
  ui.RegisterAction(std::string(kUnlockNoAction), [](Component&, std::string_view) {
    if (LevelSelectionMenus* menus = Current()) menus->UnlockNoButtonPressed();
  });
  // The lists are built while the panel is hidden, where they have no laid-out size yet: the
  // arrows are worked out again whenever the panel shows.
  subscriptions_.emplace_back(engine().System<PanelService>().OnPanelVisible, [this](const PanelReport& report) {
    if (report.name != kLevelsPanel) return;
    UpdateWorldArrows();
    UpdateEpisodeArrows();
  });
}

void LevelSelectionMenus::Start() { WireArrows(); }

void LevelSelectionMenus::OnDestroy() {
  // The panel listener captures a plain this, so it is dropped before anything else.
  subscriptions_.clear();
  // The own entry leaves the list before Current() is asked, so next cannot be this object.
  std::erase_if(Live(), [this](const Ref<LevelSelectionMenus>& r) { return !r || r.get() == this; });
  LevelSelectionMenus* next = Current();
  // When another menus object holds the place, it keeps it.
  if (MenuManager::GetLevelMenus() == this) MenuManager::SetLevelMenus(next);
  // The two actions are shared by the menus objects, so they are removed only with the last one.
  // The UI system may be missing by now, hence the tested pointer.
  if (next == nullptr)
    if (UiSystem* ui = engine().FindSystem<UiSystem>()) {
      ui->UnregisterAction(kUnlockYesAction);
      ui->UnregisterAction(kUnlockNoAction);
    }
}

// --- building ------------------------------------------------------------------------------------

GameObject* LevelSelectionMenus::MakeEntry(const std::string& prefab, RectTransform* container, const std::string& name) {
  if (container == nullptr) {
    Log::Warning("LevelSelectionMenus on " + gameObject().Path() + ": no container for the entries of " + prefab);
    return nullptr;
  }
  GameObject* entry = engine().System<PrefabLibrary>().Instantiate(prefab, &container->transform());
  // Instantiate's result can be null; it is passed on, and the callers then skip that item and go
  // on with the next.
  if (entry) entry->SetName(name);
  return entry;
}

void LevelSelectionMenus::RemoveEarlierEntries() {
  if (current_world_) DestroyEpisodes(*current_world_);
  if (current_episode_) DestroyLevels(*current_episode_);
  current_world_.reset();
  current_episode_.reset();
  // This empties only the map. The world objects themselves are still in their container and are
  // destroyed by the sweep below.
  worlds_.clear();
  // Whatever an earlier build left in the containers (also one of another menus object) goes.
  for (RectTransform* container : {worlds_container_.get(), episodes_container_.get(), levels_container_.get()}) {
    if (container == nullptr) continue;
    // The objects are collected first and destroyed afterwards, so the list of children is not
    // changed while it is walked. Children that carry none of the three wrappers stay.
    std::vector<GameObject*> doomed;
    for (Transform* child : container->transform().children()) {
      GameObject& o = child->gameObject();
      // Entries destroyed a moment ago through the wrapper maps can still be children here; the
      // test keeps them from being destroyed twice.
      if (!o.IsDestroying() && (o.GetComponent<WorldItemWrapper>() || o.GetComponent<EpisodeItemWrapper>() ||
                                o.GetComponent<LevelItemWrapper>()))
        doomed.push_back(&o);
    }
    for (GameObject* o : doomed) engine().Destroy(o);
  }
}

void LevelSelectionMenus::SetupLevelsMenu(WorldsList& worlds) {
  RemoveEarlierEntries();
  PopulateWorlds(worlds);
}

void LevelSelectionMenus::PopulateWorlds(WorldsList& worlds) {
  if (world_button_.empty() || !engine().System<PrefabLibrary>().Exists(world_button_)) {
    Log::Warning("LevelSelectionMenus on " + gameObject().Path() + ": no world template ('" + world_button_ +
                 "'); the world list stays empty");
    return;
  }
  // The click listeners hold handles, not pointers, so a click that arrives after the menus or the
  // entry has gone does nothing.
  Ref<LevelSelectionMenus> self(this);
  // The scan ends on the last available world: with worlds 1 and 2 available and 3 not, 1 is
  // taken, 2 replaces it and 3 is passed over.
  WorldItemWrapper* candidate = nullptr;
  for (WorldItem* world : worlds.Worlds()) {
    const int32_t n = world->Number();
    GameObject* object = MakeEntry(world_button_, worlds_container_.get(), "World" + std::to_string(n));
    if (object == nullptr) continue;
    auto* wrapper = object->GetComponent<WorldItemWrapper>();
    if (wrapper == nullptr) {
      Log::Warning("LevelSelectionMenus: the world template " + world_button_ + " has no WorldItemWrapper");
      engine().Destroy(object);
      continue;
    }
    wrapper->SetItem(world);
    if (Text* text = wrapper->text()) text->SetText(world->Title());
    if (GameObject* completed = wrapper->completedImage()) completed->SetActive(false);
    Ref<WorldItemWrapper> entry(wrapper);
    if (vx::Button* button = wrapper->button())
      button->onClick.AddListener([self, entry] {
        if (self && entry) self->SelectWorld(entry.get());
      });
    // This listener needs only the number, copied by value, and so depends on no entry. The social
    // side is looked up at the click, because it may register or leave after the list was built.
    if (vx::Button* podium = wrapper->podiumRectButton())
      podium->onClick.AddListener([n] {
        if (LevelMenusSocial* social = LevelMenusSocial::Get()) social->ShowPodium(n, 0, 0);
      });
    worlds_[n] = entry;
    // The last available world, or the first one when none is available.
    if (IsListAvailable(*wrapper) || candidate == nullptr) candidate = wrapper;
  }
  // Waits until the loop has filled worlds_, because SelectWorld marks the chosen entry against
  // all the others in that map. It also builds the episode and level lists.
  if (candidate) SelectWorld(candidate);
  // The scrolling happens at the end of the frame; the arrows are set at once as well, from the
  // position the list has now.
  StartVisibilityStep(true);
  UpdateWorldArrows();
}

void LevelSelectionMenus::SelectWorld(WorldItemWrapper* worldWrapper) {
  if (worldWrapper == nullptr) return;
  // Choosing the world already shown passes here too: its episodes are destroyed and built again.
  if (WorldItemWrapper* shown = current_world_.get()) {
    ResetScale(shown);
    DestroyEpisodes(*shown);
  }
  current_world_ = worldWrapper;
  // Goes over the whole map so that the chosen entry alone is marked and the mark of the previous
  // one is taken off.
  for (auto& [number, entry] : worlds_)
    if (entry) entry->ShowSelected(entry.get() == worldWrapper);
  PopulateEpisodes(*worldWrapper);
}

void LevelSelectionMenus::DestroyEpisodes(WorldItemWrapper& world) {
  for (auto& [number, entry] : world.EpisodeWrapperList()) {
    if (!entry) continue;
    // The levels shown belong to one of these episodes: they go with it.
    if (entry == current_episode_) {
      // The episode's own map is the record of its level entries, so they are destroyed while that
      // map can still be read.
      DestroyLevels(*entry);
      current_episode_.reset();
    }
    engine().Destroy(&entry->gameObject());
  }
  world.EpisodeWrapperList().clear();
}

// Destroys the entries and empties their map but leaves current_episode_ as it is; the callers
// reset or replace it themselves.
void LevelSelectionMenus::DestroyLevels(EpisodeItemWrapper& episode) {
  for (auto& [number, entry] : episode.LevelWrapperList())
    if (entry) engine().Destroy(&entry->gameObject());
  episode.LevelWrapperList().clear();
}

void LevelSelectionMenus::PopulateEpisodes(WorldItemWrapper& world) {
  WorldItem* item = world.Item();
  // SelectWorld has already removed the previous episodes, so a world entry without an item leaves
  // the list empty.
  if (item == nullptr) return;
  const int32_t world_number = item->Number();
  Ref<LevelSelectionMenus> self(this);
  // Chosen by the same rule as the world: the last available episode, or the first one when none
  // is available.
  EpisodeItemWrapper* candidate = nullptr;
  if (episode_button_.empty() || !engine().System<PrefabLibrary>().Exists(episode_button_))
    Log::Warning("LevelSelectionMenus on " + gameObject().Path() + ": no episode template ('" + episode_button_ + "')");
  else
    for (EpisodeItem* episode : item->Episodes()) {
      const int32_t n = episode->Number();
      GameObject* object = MakeEntry(episode_button_, episodes_container_.get(), "Episode" + std::to_string(n));
      if (object == nullptr) continue;
      auto* wrapper = object->GetComponent<EpisodeItemWrapper>();
      if (wrapper == nullptr) {
        Log::Warning("LevelSelectionMenus: the episode template " + episode_button_ + " has no EpisodeItemWrapper");
        engine().Destroy(object);
        continue;
      }
      wrapper->SetItem(episode);
      if (Text* text = wrapper->text()) text->SetText(episode->Title());
      EpisodePalette::ForEpisode(n).PaintEpisodeEntry(*wrapper);
      Ref<EpisodeItemWrapper> entry(wrapper);
      if (vx::Button* button = wrapper->button())
        button->onClick.AddListener([self, entry] {
          if (self && entry) self->SelectEpisode(entry.get());
        });
      if (vx::Button* podium = wrapper->podiumRectButton())
        podium->onClick.AddListener([world_number, n] {
          if (LevelMenusSocial* social = LevelMenusSocial::Get()) social->ShowPodium(world_number, n, 0);
        });
      world.EpisodeWrapperList()[n] = entry;
      if (IsListAvailable(*wrapper) || candidate == nullptr) candidate = wrapper;
    }
  // Runs after the loop so that the grid is sized with the new entries in it.
  if (GridResize* grid = EpisodesGrid()) grid->ResizeGrid();
  if (candidate) SelectEpisode(candidate);
  StartVisibilityStep(false);
  UpdateEpisodeArrows();
  // SelectEpisode above has already reported the chosen episode, so the social side hears of the
  // episode before it hears of its world. The report is sent for an empty list too.
  if (LevelMenusSocial* social = LevelMenusSocial::Get()) social->OnWorldHasSelected(current_world_.get());
}

void LevelSelectionMenus::SelectEpisode(EpisodeItem* episode) {
  if (episode == nullptr) return;
  auto find = [&]() -> EpisodeItemWrapper* {
    WorldItemWrapper* world = current_world_.get();
    // World and episode numbers narrow the search, and the comparison of the item itself settles
    // it: an entry with the same numbers but built from a different item is not accepted.
    if (world == nullptr || world->Item() == nullptr || world->Item()->Number() != episode->World()) return nullptr;
    auto it = world->EpisodeWrapperList().find(episode->Number());
    return it != world->EpisodeWrapperList().end() && it->second && it->second->Item() == episode ? it->second.get()
                                                                                                   : nullptr;
  };
  EpisodeItemWrapper* entry = find();
  if (entry == nullptr) {
    // An episode of another world: that world's list comes first.
    auto world = worlds_.find(episode->World());
    // Choosing the world builds its episodes and makes a default choice among them.
    if (world != worlds_.end() && world->second) SelectWorld(world->second.get());
    // The second look searches the new list; the call at the end then replaces the default choice
    // by the wanted episode.
    entry = find();
  }
  if (entry == nullptr) {
    Log::Warning("LevelSelectionMenus: episode " + std::to_string(episode->World()) + "." +
                 std::to_string(episode->Number()) + " is not in the menus");
    return;
  }
  SelectEpisode(entry);
}

void LevelSelectionMenus::SelectEpisode(EpisodeItemWrapper* episodeWrapper) {
  if (episodeWrapper == nullptr) return;
  // When the shown episode is chosen again, only its levels are destroyed; the episode entry stays
  // and is filled anew. RefreshLevels depends on this.
  if (EpisodeItemWrapper* shown = current_episode_.get()) {
    ResetScale(shown);
    DestroyLevels(*shown);
  }
  current_episode_ = episodeWrapper;
  if (WorldItemWrapper* world = current_world_.get())
    for (auto& [number, entry] : world->EpisodeWrapperList())
      if (entry) entry->ShowSelected(entry.get() == episodeWrapper);
  EpisodeItem* episode = episodeWrapper->Item();
  if (episode != nullptr) {
    // The numbers are copied out so that the podium listeners below carry plain values instead of
    // pointers into the catalogue.
    const int32_t world_number = episode->World(), episode_number = episode->Number();
    const EpisodePalette& palette = EpisodePalette::ForEpisode(episode_number);
    palette.PaintBackdrop(backdrop_.get());
    Ref<LevelSelectionMenus> self(this);
    GameManager* game = GameManager::Instance();
    if (level_button_.empty() || !engine().System<PrefabLibrary>().Exists(level_button_))
      Log::Warning("LevelSelectionMenus on " + gameObject().Path() + ": no level template ('" + level_button_ + "')");
    else
      for (LevelItem* level : episode->Levels()) {
        const int32_t n = level->Number();
        GameObject* object = MakeEntry(level_button_, levels_container_.get(), "Level" + std::to_string(n));
        if (object == nullptr) continue;
        auto* wrapper = object->GetComponent<LevelItemWrapper>();
        if (wrapper == nullptr) {
          Log::Warning("LevelSelectionMenus: the level template " + level_button_ + " has no LevelItemWrapper");
          engine().Destroy(object);
          continue;
        }
        wrapper->SetItem(level);
        if (Text* text = wrapper->text()) text->SetText(level->Title());
        palette.PaintLevelEntry(*wrapper);
        // Declares the click button a level button; SetActiveLevelMenu later asks the panel
        // service to select it.
        if (PanelButton* button = wrapper->panelButton()) button->SetLevelButton(true);
        wrapper->SetupStars(level->Stars());
        Ref<LevelItemWrapper> entry(wrapper);
        // The click is wired whatever the level's status. PickLevel leaves the decision to the
        // game manager, so a locked level still gets an answer.
        if (PanelButton* button = wrapper->panelButton())
          button->onClick.AddListener([self, entry] {
            if (self) self->PickLevel(entry);
          });
        if (vx::Button* podium = wrapper->podiumRectButton())
          podium->onClick.AddListener([world_number, episode_number, n] {
            if (LevelMenusSocial* social = LevelMenusSocial::Get()) social->ShowPodium(world_number, episode_number, n);
          });
        // Any status but Locked enables the level, a wider test than the one that picks a world or
        // an episode, which asks for Available. Without a game manager the cost is 0, and SetState
        // then sets no coin picture.
        wrapper->SetState(level->Status() != ItemStatus::Locked, true, game ? game->GetLevelCost(level) : 0);
        // Stored last, so an entry found in the map already has its item, its look and its
        // listeners.
        episodeWrapper->LevelWrapperList()[n] = entry;
      }
  }
  // Reached for an episode without an item as well, so the grid is resized and the social side
  // told even when no level was built.
  if (GridResize* grid = LevelsGrid()) grid->ResizeGrid();
  if (LevelMenusSocial* social = LevelMenusSocial::Get()) social->OnEpisodeHasSelected(current_episode_.get());
}

void LevelSelectionMenus::PickLevel(const Ref<LevelItemWrapper>& entry) {
  // The click may come after the list was rebuilt, when the handle no longer leads to an entry.
  if (!entry || entry->Item() == nullptr) return;
  GameManager* game = GameManager::Instance();
  if (game == nullptr) {
    Log::Warning("LevelSelectionMenus: no game manager to load " + entry->Item()->ToString());
    return;
  }
  LevelItem* level = entry->Item();
  // IsLevelValid has the last word: when it refuses, nothing is loaded here.
  if (game->IsLevelValid(level)) game->LoadLevel(level);
}

EpisodeItem* LevelSelectionMenus::CurrentEpisode() const {
  return current_episode_ ? current_episode_->Item() : nullptr;
}

WorldItemWrapper* LevelSelectionMenus::currentWorld() const { return current_world_.get(); }
EpisodeItemWrapper* LevelSelectionMenus::currentEpisode() const { return current_episode_.get(); }

void LevelSelectionMenus::RefreshLevels() {
  // Selecting the shown episode again replaces its level entries, so wrapper pointers taken before
  // this call must not be used after it.
  if (current_episode_) SelectEpisode(current_episode_.get());
}

void LevelSelectionMenus::SetActiveLevelMenu(LevelItem* level) {
  if (level == nullptr) return;
  // Brings sizes and positions up to date for entries that may have been built just now, before
  // the centring below relies on them.
  engine().System<UiSystem>().ForceRebuildLayout();
  // Only the number is kept over the delay, because the list may be rebuilt meanwhile. The entry
  // is looked up when the time comes, in whichever episode is shown then; without a match nothing
  // happens.
  const int32_t number = level->Number();
  engine().scheduler().After(this, kActiveLevelDelay, [this, number] {
    EpisodeItemWrapper* episode = current_episode_.get();
    if (episode == nullptr) return;
    auto it = episode->LevelWrapperList().find(number);
    if (it == episode->LevelWrapperList().end() || !it->second) return;
    LevelItemWrapper* entry = it->second.get();
    if (ScrollRect* scroll = levels_rect_.get())
      if (auto* centring = scroll->gameObject().GetComponent<ScrollCenterOnItem>()) centring->CenterOn(entry->gameObject());
    // Selecting does not depend on the centring: it is done even when there is no scroll area or
    // no ScrollCenterOnItem on it.
    if (PanelButton* button = entry->panelButton()) engine().System<PanelService>().SetLevelButtonSelected(button, true);
  });
}

// --- lookups -------------------------------------------------------------------------------------

WorldItemWrapper* LevelSelectionMenus::GetWorldItemWrapper(int32_t world) const {
  // Until a world has been chosen the answer is null, even when worlds_ already has entries.
  if (!current_world_) return nullptr;
  auto it = worlds_.find(world);
  return it == worlds_.end() ? nullptr : it->second.get();
}

// Worlds that are not shown have no episode entries, so a request for one of them gives null
// instead of building its list.
EpisodeItemWrapper* LevelSelectionMenus::GetEpisodeItemWrapper(int32_t world, int32_t episode) const {
  WorldItemWrapper* shown = current_world_.get();
  if (shown == nullptr || shown->Item() == nullptr || shown->Item()->Number() != world) return nullptr;
  const auto& list = shown->EpisodeWrapperList();
  // The upper bound is the number of entries, which expects episodes numbered from 1 without gaps:
  // with episodes 1 to 4 listed, 0 and 5 are refused here. The find below adds the test that the
  // number is really present.
  if (episode < 1 || episode > static_cast<int32_t>(list.size())) return nullptr;
  auto it = list.find(episode);
  return it == list.end() ? nullptr : it->second.get();
}

LevelItemWrapper* LevelSelectionMenus::GetLevelItemWrapper(int32_t world, int32_t episode, int32_t level) const {
  EpisodeItemWrapper* shown = current_episode_.get();
  // World and episode must both match, since the level entries in existence belong to the shown
  // episode alone.
  if (shown == nullptr || shown->Item() == nullptr || shown->Item()->World() != world || shown->Item()->Number() != episode)
    return nullptr;
  const auto& list = shown->LevelWrapperList();
  if (level < 1 || level > static_cast<int32_t>(list.size())) return nullptr;
  auto it = list.find(level);
  return it == list.end() ? nullptr : it->second.get();
}

// --- scrolling -----------------------------------------------------------------------------------

GridResize* LevelSelectionMenus::EpisodesGrid() const {
  // Null when the container is unset and also when it carries no GridResize; callers then leave
  // the layout alone.
  return episodes_container_ ? episodes_container_->gameObject().GetComponent<GridResize>() : nullptr;
}

GridResize* LevelSelectionMenus::LevelsGrid() const {
  return levels_container_ ? levels_container_->gameObject().GetComponent<GridResize>() : nullptr;
}

// Counts the live children of the content, whatever they are. After a rebuild the old entries can
// still be children while they are being destroyed; counting them would make the scroll steps too
// small.
int LevelSelectionMenus::EntryCount(const ScrollRect* scroll) {
  if (scroll == nullptr || scroll->content() == nullptr) return 0;
  int n = 0;
  for (Transform* child : scroll->content()->transform().children())
    if (!child->gameObject().IsDestroying()) ++n;
  return n;
}

// Turns a place in a list of n entries into a scroll position from 0 to 1. For n = 4 with
// upwardsDirection, places 1 to 4 give 0, 0.25, 0.75 and 1; without it they give 1, 0.75, 0.25 and
// 0.
std::optional<float> LevelSelectionMenus::VisibilityPosition(int n, bool oneIndexed, bool upwardsDirection, int idx) {
  if (!oneIndexed) ++idx;
  // Also turns away an empty list, since no idx is both at least 1 and at most 0, so the divisions
  // below never have n = 0.
  if (idx < 1 || idx > n) return std::nullopt;
  // Places up to h are measured by their near edge, (idx - 1) / n, and later ones by their far
  // edge, idx / n, so the ends of a longer list reach exactly 0 and 1. For a lone entry h is 0 and
  // the result is 1.
  const int h = n / 2;
  float v = idx <= h ? static_cast<float>(idx - 1) / static_cast<float>(n) : static_cast<float>(idx) / static_cast<float>(n);
  v = Clamp01(v);
  if (!upwardsDirection) v = Clamp01(1 - v);
  return v;
}

void LevelSelectionMenus::EnsureItemVisibility(ScrollRect* scrollRectObj, bool oneIndexed, bool upwardsDirection, int idx) {
  if (scrollRectObj == nullptr) return;
  // A place outside the list gives no value, and the scroll position stays where it is.
  if (auto v = VisibilityPosition(EntryCount(scrollRectObj), oneIndexed, upwardsDirection, idx))
    scrollRectObj->SetVerticalNormalizedPosition(*v);
}

void LevelSelectionMenus::ScrollBy(ScrollRect* scroll, int direction) {
  const int n = EntryCount(scroll);
  // EntryCount gives 0 for a null scroll area too, so this return guards the calls on scroll below
  // as well as the division.
  if (n <= 0) return;
  // One step is one entry's share of the scroll range: with 5 entries, +1 moves from 0.5 to 0.7,
  // and from 0.9 the clamp stops it at 1.
  scroll->SetVerticalNormalizedPosition(
      Clamp01(scroll->verticalNormalizedPosition() + static_cast<float>(direction) / static_cast<float>(n)));
}

LevelSelectionMenus::Arrows LevelSelectionMenus::ArrowsFor(float position, int entries, float viewHeight,
                                                           float contentHeight) {
  Arrows arrows;
  // Arrows are offered only when the view is shorter than nine tenths of the content: for a
  // content height of 1000, a view of 950 shows none, while a view of 600 can.
  if (entries > 0 && viewHeight < 0.9f * contentHeight) {
    // Half a step of tolerance at each end. With 5 entries b is 0.1, so up shows below 0.9 and
    // down above 0.1; at 0.5 both show, at 1 only down.
    const float b = 0.5f / static_cast<float>(entries);
    arrows.up = position < 1 - b;
    arrows.down = position > b;
  }
  return arrows;
}

void LevelSelectionMenus::onRectChanged(ScrollRect* rectObject, GameObject* navUp, GameObject* navDown) {
  if (rectObject == nullptr) return;
  UiSystem& ui = rectObject->engine().System<UiSystem>();
  const float view = ui.SizeOf(rectObject->gameObject()).y;
  // Without content the entry count is 0 as well, so ArrowsFor leaves both arrows off.
  const float content = rectObject->content() ? ui.SizeOf(rectObject->content()->gameObject()).y : 0;
  const Arrows arrows = ArrowsFor(rectObject->verticalNormalizedPosition(), EntryCount(rectObject), view, content);
  if (navUp) navUp->SetActive(arrows.up);
  if (navDown) navDown->SetActive(arrows.down);
}

void LevelSelectionMenus::UpdateWorldArrows() {
  onRectChanged(worlds_rect_.get(), worlds_nav_up_ ? &worlds_nav_up_->gameObject() : nullptr,
                worlds_nav_down_ ? &worlds_nav_down_->gameObject() : nullptr);
}

void LevelSelectionMenus::UpdateEpisodeArrows() {
  onRectChanged(episodes_rect_.get(), episodes_nav_up_ ? &episodes_nav_up_->gameObject() : nullptr,
                episodes_nav_down_ ? &episodes_nav_down_->gameObject() : nullptr);
}

void LevelSelectionMenus::StartVisibilityStep(bool worlds) {
  // Without a selection there is nothing to scroll to, and no step is scheduled.
  if (worlds ? !current_world_ : !current_episode_) return;
  // The selection is read again when the step runs, so a second choice in the same frame scrolls
  // to the later entry, and an entry that has gone is left out.
  engine().scheduler().AtEndOfFrame(this, [this, worlds] {
    if (worlds) {
      if (WorldItemWrapper* w = current_world_.get(); w && w->Item()) {
        // The item's number serves as its one-based place in the list: world 3 of 4 scrolls to
        // 0.75. The arrows follow, because they depend on the new position.
        EnsureItemVisibility(worlds_rect_.get(), true, true, w->Item()->Number());
        UpdateWorldArrows();
      }
    } else if (EpisodeItemWrapper* e = current_episode_.get(); e && e->Item()) {
      EnsureItemVisibility(episodes_rect_.get(), true, true, e->Item()->Number());
      UpdateEpisodeArrows();
    }
  });
}

void LevelSelectionMenus::WireArrows() {
  Ref<LevelSelectionMenus> self(this);
  auto wire = [&](const Ref<vx::Button>& arrow, const Ref<ScrollRect>& scroll, int direction) {
    if (!arrow) return;
    // Clears whatever listeners the arrow had, so one press moves one step however often the
    // wiring is done.
    arrow->onClick.RemoveAllListeners();
    Ref<ScrollRect> target = scroll;
    arrow->onClick.AddListener([target, direction] {
      if (target) ScrollBy(target.get(), direction);
    });
  };
  // Up raises the position and down lowers it, in agreement with ArrowsFor, which hides up near 1
  // and down near 0. The signs and those tests have to change together.
  wire(worlds_nav_up_, worlds_rect_, +1);
  wire(worlds_nav_down_, worlds_rect_, -1);
  wire(episodes_nav_up_, episodes_rect_, +1);
  wire(episodes_nav_down_, episodes_rect_, -1);
  if (ScrollRect* scroll = worlds_rect_.get()) {
    // From here on the arrows follow the reported scroll position. Other listeners of this scroll
    // area are removed as well, so those that must stay have to be added after Start.
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener([self](Vec2) {
      if (self) self->UpdateWorldArrows();
    });
  }
  if (ScrollRect* scroll = episodes_rect_.get()) {
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener([self](Vec2) {
      if (self) self->UpdateEpisodeArrows();
    });
  }
}

// --- unlock dialog -------------------------------------------------------------------------------

void LevelSelectionMenus::ShowUnlock(LevelItem* level) {
  if (level == nullptr) {
    Log::Warning("LevelSelectionMenus: an unlock dialog without a level");
    return;
  }
  PanelService& panels = engine().System<PanelService>();
  // Paired with UnlockBackKey in AnswerUnlock. The test for a missing level comes before it, so a
  // refused call leaves no lock behind.
  panels.LockBackKey();
  const InterfaceLanguage language = CurrentLanguage();
  GameManager* game = GameManager::Instance();
  // Without a game manager the dialog names a cost of 0.
  const int coins = game ? game->GetLevelCost(level) : 0;
  Engine& e = engine();
  // The captions are written before the panel is shown, so the dialog opens with this level's
  // number and cost and not with those of an earlier one.
  LocalizedTexts::SetCaption(e, "UnlockLevelTitle", LocalizedTexts::UnlockLevelTitle(language, level->Number()));
  LocalizedTexts::SetCaption(e, "UnlockLevelText", LocalizedTexts::UnlockLevelText(language, coins));
  LocalizedTexts::SetCaption(e, "UnlockLevelNoText", LocalizedTexts::UnlockLevelNo(language));
  LocalizedTexts::SetCaption(e, "UnlockLevelYesText", LocalizedTexts::UnlockLevelYes(language));
  LocalizedTexts::SetCaption(e, "MsgOKButtonText", LocalizedTexts::MsgOkButton(language));
  LocalizedTexts::SetCaption(e, "QuitButtonOnErrorText", LocalizedTexts::QuitButtonOnError(language));
  panels.ShowPanel(kUnlockPanel, MenuManager::kCategory);
}

void LevelSelectionMenus::AnswerUnlock(bool unlock) {
  PanelService& panels = engine().System<PanelService>();
  // The back key is released and the panel hidden before the game manager hears the answer, so
  // whatever the answer sets off starts with this dialog already closed.
  panels.UnlockBackKey();
  panels.HidePanel(kUnlockPanel, MenuManager::kCategory);
  // Only yes or no is passed on, not the level, so the game manager has to know which level the
  // question was about. Without one the dialog just closes.
  if (GameManager* game = GameManager::Instance()) game->MsgUnlockResponse(unlock);
}

void LevelSelectionMenus::UnlockYesButtonPressed() { AnswerUnlock(true); }
void LevelSelectionMenus::UnlockNoButtonPressed() { AnswerUnlock(false); }

}  // namespace vx
