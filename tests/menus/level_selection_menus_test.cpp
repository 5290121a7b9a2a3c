/*
 * Checks the level menus, where a catalogue of worlds, episodes and levels becomes three lists of
 * entries on the levels panel. A test makes or alters a catalogue, passes it to SetupLevelsMenu
 * and lets a frame pass, then compares the entries with the catalogue items they stand for.
 * Selecting a world fills the episode list and selecting an episode fills the level list, so only
 * the selected branch has entries. Progress has to be set before the build, because it decides
 * what is selected and what is locked. Scroll positions and arrows are checked as plain
 * calculations first, then on a real list.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/button.h"

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "menus/episode_item_wrapper.h"
#include "menus/episode_palette.h"
#include "menus/level_item_wrapper.h"
#include "menus/menu_manager.h"
#include "menus/world_item_wrapper.h"
#include "menus_test_support.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "support/log_capture.h"

namespace vx::test {
namespace {

// Loads the menus with a catalogue ready but leaves the building to each test, so that a test can
// set progress first.
class LevelMenusTest : public MenusFixture {
 protected:
  void SetUp() override {
    // One world with four episodes of twenty levels each; expected texts such as "21-40" follow
    // from these sizes.
    catalogue = MakeCatalogue(1, 4, 20);
    LoadLevelMenus();
  }
  // The frame after the setup lets the new entries settle and replaced ones go before a test looks
  // at them.
  void Build() {
    menus().SetupLevelsMenu(*catalogue);
    Frames(1);
  }
  // The number counts within the episode on screen, so Level1 is a different level after another
  // episode is selected. Gives null when no such entry exists.
  LevelItemWrapper* LevelEntry(int n) {
    GameObject* o = Find("LevelsPanel/Level" + std::to_string(n));
    return o ? o->GetComponent<LevelItemWrapper>() : nullptr;
  }
  // Entries refer to the catalogue's own items and do not copy them, which is why tests can
  // compare Item() with the address of a level.
  std::unique_ptr<WorldsList> catalogue;
};

TEST_F(LevelMenusTest, RegistersItselfAsTheMenuManagersLevelMenus) {
  EXPECT_EQ(MenuManager::GetLevelMenus(), &menus());
  // Destroying takes effect with the next frame. After it both ways of reaching the menus must
  // give null, so that no caller is left with a pointer to a destroyed object.
  engine.Destroy(&menus().gameObject());
  Frames(1);
  EXPECT_EQ(MenuManager::GetLevelMenus(), nullptr);
  EXPECT_EQ(LevelSelectionMenus::Current(), nullptr);
}

TEST_F(LevelMenusTest, EntriesAreNamedAfterTheirNumberWithinTheirParent) {
  catalogue->ProcessProgress();  // level 1 of episode 1 is the first available
  Build();
  EXPECT_EQ(LiveChildren("LevelsPanel/WorldsContainer"), 1);
  EXPECT_EQ(LiveChildren("LevelsPanel/EpisodesContainer"), 4);
  EXPECT_EQ(LiveChildren("LevelsPanel/LevelsContainer"), 20);
  LevelItemWrapper* third = LevelEntry(3);
  ASSERT_NE(third, nullptr);
  // Compares addresses: the entry must stand for this very level, not for one with equal values.
  EXPECT_EQ(third->Item(), &catalogue->GetWorld(1).GetEpisode(1).GetLevel(3));
  EXPECT_EQ(third->text()->text(), "3");  // the title is the sequential number
  EpisodeItemWrapper* episode = Find("LevelsPanel/Episode2")->GetComponent<EpisodeItemWrapper>();
  // An episode's text is the range of its levels' sequential numbers: with twenty to an episode,
  // the second runs from 21 to 40.
  EXPECT_EQ(episode->text()->text(), "21-40");
  EXPECT_TRUE(third->panelButton()->isLevelButton());
}

// Among several available worlds the last one wins, as in the third case, where 1 and 3 are
// available and 3 is selected. Played worlds do not count as available, so three played worlds
// lead back to the first.
TEST_F(LevelMenusTest, SelectedWorldIsTheLastAvailableOrElseTheFirst) {
  struct Case {
    std::vector<ItemStatus> statuses;
    int selected;
  };
  const Case cases[] = {
      {{ItemStatus::Played, ItemStatus::Available, ItemStatus::Locked}, 2},
      {{ItemStatus::Locked, ItemStatus::Locked, ItemStatus::Locked}, 1},
      {{ItemStatus::Available, ItemStatus::Played, ItemStatus::Available}, 3},
      {{ItemStatus::Played, ItemStatus::Played, ItemStatus::Played}, 1},
  };
  for (const Case& c : cases) {
    auto list = MakeCatalogue(3, 1, 2);
    for (int w = 1; w <= 3; ++w) {
      WorldItem& world = list->GetWorld(w);
      // A world cannot simply be given the status Played: one of its levels gets a score and the
      // progress is worked out from that. Locked needs no step, being the state of a new
      // catalogue.
      if (c.statuses[w - 1] == ItemStatus::Played) {
        world.GetEpisode(1).GetLevel(1).SetScore(100, 1, 1, 1);
        world.ProcessProgress();
      } else if (c.statuses[w - 1] == ItemStatus::Available) {
        world.SetAsAvailable();
      }
      // Confirms that the preparation produced the intended status, so that a failure further down
      // points at the selection rule.
      ASSERT_EQ(world.Status(), c.statuses[w - 1]);
    }
    menus().SetupLevelsMenu(*list);
    Frames(1);
    ASSERT_NE(menus().currentWorld(), nullptr);
    EXPECT_EQ(menus().currentWorld()->Item()->Number(), c.selected) << "case selecting " << c.selected;
    // The menus are built again for each case without being cleared by the test, so a count above
    // three would mean that old entries had been kept.
    EXPECT_EQ(LiveChildren("LevelsPanel/WorldsContainer"), 3) << "no entries of an earlier build stay";
  }
}

// Episodes 1 and 3 are both made available and 3 is chosen, the same rule as for worlds.
TEST_F(LevelMenusTest, SelectedEpisodeIsTheLaterAvailableOne) {
  WorldItem& world = catalogue->GetWorld(1);
  world.GetEpisode(1).SetAsAvailable(false);
  world.GetEpisode(3).SetAsAvailable(false);
  Build();
  ASSERT_NE(menus().currentEpisode(), nullptr);
  EXPECT_EQ(menus().currentEpisode()->Item()->Number(), 3);
  EXPECT_EQ(menus().CurrentEpisode(), &world.GetEpisode(3));
  // The level list must belong to the selected episode, so entry 1 stands for the first level of
  // episode 3.
  EXPECT_EQ(LevelEntry(1)->Item(), &world.GetEpisode(3).GetLevel(1));
}

TEST_F(LevelMenusTest, SelectingAnotherEpisodeOrWorldReplacesTheEntriesBelowIt) {
  auto list = MakeCatalogue(2, 2, 3);
  menus().SetupLevelsMenu(*list);
  Frames(1);
  EXPECT_EQ(LiveChildren("LevelsPanel/EpisodesContainer"), 2);
  // The world stays the same here, so only the level entries have to change.
  menus().SelectEpisode(&list->GetWorld(1).GetEpisode(2));
  Frames(1);
  EXPECT_EQ(LiveChildren("LevelsPanel/LevelsContainer"), 3);
  EXPECT_EQ(LevelEntry(1)->Item(), &list->GetWorld(1).GetEpisode(2).GetLevel(1));
  // An episode of the other world brings that world's list first.
  menus().SelectEpisode(&list->GetWorld(2).GetEpisode(1));
  Frames(1);
  EXPECT_EQ(menus().currentWorld()->Item(), &list->GetWorld(2));
  EXPECT_EQ(menus().CurrentEpisode(), &list->GetWorld(2).GetEpisode(1));
  EXPECT_EQ(LiveChildren("LevelsPanel/EpisodesContainer"), 2);
  EXPECT_EQ(LiveChildren("LevelsPanel/LevelsContainer"), 3);
  // Refreshing replaces the level entries instead of adding to them: three before, three after.
  menus().RefreshLevels();
  Frames(1);
  EXPECT_EQ(LiveChildren("LevelsPanel/LevelsContainer"), 3);
}

TEST_F(LevelMenusTest, TheSelectedWorldAndEpisodeStandOutFromTheOthers) {
  auto list = MakeCatalogue(2, 2, 3);
  menus().SetupLevelsMenu(*list);
  menus().SelectEpisode(&list->GetWorld(1).GetEpisode(2));
  Frames(1);
  // Adds up the three colour channels as a simple measure of brightness; alpha is left out.
  auto brightness = [](MenuEntryWrapper* entry) {
    const Color c = entry->background()->color();
    return c.r + c.g + c.b;
  };
  // Looks up the current world at each call and returns its list by reference, so the checks after
  // the second selection see the present entries.
  auto episodes = [&]() -> auto& { return menus().currentWorld()->EpisodeWrapperList(); };
  const auto& worlds = menus().worldItemWrapperList();
  EXPECT_GT(brightness(worlds.at(1).get()), brightness(worlds.at(2).get()));
  // Each episode's tile wears its own colour when selected, a darker shade of it otherwise.
  auto own = [](int episode) {
    const Color c = EpisodePalette::ForEpisode(episode).tile;
    return c.r + c.g + c.b;
  };
  // The selected tile must match its palette colour exactly, while for the other it is enough to
  // be darker; how much darker is not fixed here.
  EXPECT_FLOAT_EQ(brightness(episodes().at(2).get()), own(2));
  EXPECT_LT(brightness(episodes().at(1).get()), own(1));
  // Selecting back shows that a darkened tile gets its full colour again, rather than a shade
  // worked out from the dark one.
  menus().SelectEpisode(&list->GetWorld(1).GetEpisode(1));
  Frames(1);
  EXPECT_FLOAT_EQ(brightness(episodes().at(1).get()), own(1)) << "its own colour comes back";
  EXPECT_LT(brightness(episodes().at(2).get()), own(2));
}

TEST_F(LevelMenusTest, TheLevelsShownWearTheirEpisodesColours) {
  auto list = MakeCatalogue(1, 3, 2);
  menus().SetupLevelsMenu(*list);
  // Starts away from episode 1, the one selected by the build, and ends on it, so each step is a
  // real change of episode.
  for (int episode : {2, 3, 1}) {
    menus().SelectEpisode(&list->GetWorld(1).GetEpisode(episode));
    Frames(1);
    const EpisodePalette& palette = EpisodePalette::ForEpisode(episode);
    for (const auto& [number, entry] : menus().currentEpisode()->LevelWrapperList()) {
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->background()->color(), palette.LevelFace()) << episode << "." << number;
      EXPECT_EQ(entry->text()->color(), palette.ink) << episode << "." << number;
    }
  }
  // Guards the checks above: if two episodes shared a colour, entries that kept their old one
  // would pass unnoticed.
  EXPECT_NE(EpisodePalette::ForEpisode(1).LevelFace(), EpisodePalette::ForEpisode(2).LevelFace());
}

TEST_F(LevelMenusTest, EpisodeEntryClickShowsItsLevels) {
  catalogue->ProcessProgress();
  Build();
  // The panel has to be on screen, since the tap goes to a position on it and not straight to the
  // entry.
  ShowLevelsPanel();
  TapCentre("LevelsPanel/Episode2");
  Frames(1);
  EXPECT_EQ(menus().CurrentEpisode(), &catalogue->GetWorld(1).GetEpisode(2));
  // The entry is named by its place in the episode but shows the sequential number: the first
  // level of episode 2 is 20 + 1 = 21.
  EXPECT_EQ(LevelEntry(1)->text()->text(), "21");
}

// The result decides both picture and opacity of each star. With two stars, the first two show
// Star_1 at full alpha, and the third shows Star_0 at the template's alpha.
TEST_F(LevelMenusTest, StarsShowTheResultInTheTemplateColour) {
  struct Case {
    int stars;
    const char* pictures[3];
  };
  const Case cases[] = {
      {0, {"Star_0", "Star_0", "Star_0"}},
      {2, {"Star_1", "Star_1", "Star_0"}},
      {3, {"Star_1", "Star_1", "Star_1"}},
  };
  Build();
  // Read before SetupStars is first called, because that call changes the alpha of earned stars
  // and the template's value could no longer be read from them.
  const float template_alpha = LevelEntry(1)->star(1)->color().a;
  ASSERT_LT(template_alpha, 1.0f) << "the template dims stars not earned";
  for (const Case& c : cases) {
    LevelItemWrapper* entry = LevelEntry(1);
    entry->SetupStars(c.stars);
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(entry->star(k)->sprite(), std::string("Sprites/Stars/") + c.pictures[k - 1]) << c.stars << " stars, star " << k;
      EXPECT_FLOAT_EQ(entry->star(k)->color().a, c.stars >= k ? 1.0f : template_alpha) << c.stars << " stars, star " << k;
    }
  }
}

// An enabled level shows stars and no lock; a disabled one shows no stars, and a lock only if
// asked to. The coin picture needs an enabled level and a cost from 1 to 3: a cost of 4 has no
// picture, and a disabled level costing 2 hides it.
TEST_F(LevelMenusTest, LevelEntryStateFollowsAvailabilityAndCost) {
  struct Case {
    bool enabled;
    bool show_lock;
    int coins;
    bool interactable, lock, stars;
    const char* coin_picture;  // null: the coin picture stays hidden
  };
  const Case cases[] = {
      {false, true, 0, false, true, false, nullptr},
      {false, false, 0, false, false, false, nullptr},
      {true, true, 0, true, false, true, nullptr},
      {true, true, 1, true, false, true, "Sprites/GoldCoinSmallx1"},
      {true, true, 2, true, false, true, "Sprites/GoldCoinSmallx2"},
      {true, true, 3, true, false, true, "Sprites/GoldCoinSmallx3"},
      {true, true, 4, true, false, true, nullptr},
      {false, true, 2, false, true, false, nullptr},
  };
  for (const Case& c : cases) {
    menus().SetupLevelsMenu(*catalogue);  // fresh entries from the template
    Frames(1);
    LevelItemWrapper* entry = LevelEntry(5);
    entry->SetState(c.enabled, c.show_lock, c.coins);
    std::string at = "enabled " + std::to_string(c.enabled) + " lock " + std::to_string(c.show_lock) + " coins " +
                     std::to_string(c.coins);
    EXPECT_EQ(entry->button()->interactable(), c.interactable) << at;
    // One button shows whether the level can be played, the other takes the click. They must stay
    // separate, so that greying out the first leaves the second working.
    EXPECT_NE(static_cast<Button*>(entry->panelButton()), entry->button()) << "two different buttons";
    EXPECT_EQ(entry->lockImage()->gameObject().activeSelf(), c.lock) << at;
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(entry->star(k)->gameObject().activeSelf(), c.stars) << at;
    EXPECT_EQ(entry->coinsImage()->gameObject().activeSelf(), c.coin_picture != nullptr) << at;
    // The picture's name is compared only where one is expected; a hidden picture may hold any
    // name.
    if (c.coin_picture) {
      EXPECT_EQ(entry->coinsImage()->sprite(), c.coin_picture) << at;
    }
  }
}

// Checks the same states as they come out of a real build, where level 1 is available from the
// computed progress and level 2 is not.
TEST_F(LevelMenusTest, BuiltLevelsAreLockedUntilAvailable) {
  catalogue->ProcessProgress();
  Build();
  ShowLevelsPanel();
  LevelItemWrapper* first = LevelEntry(1);
  LevelItemWrapper* second = LevelEntry(2);
  EXPECT_TRUE(first->button()->interactable());
  EXPECT_FALSE(first->lockImage()->gameObject().activeSelf());
  EXPECT_FALSE(second->button()->interactable());
  EXPECT_TRUE(second->lockImage()->gameObject().activeSelf());
  EXPECT_FALSE(second->star(1)->gameObject().activeSelf());
  // The click button stays usable on a locked level: the game answers it with "Locked".
  EXPECT_TRUE(second->panelButton()->IsInteractable());
}

TEST_F(LevelMenusTest, FriendPicturesFillFourSlotsOnListsAndThreeOnLevels) {
  Build();
  auto picture = std::make_shared<Texture>(4, 4);
  // A 4 by 4 picture with four bytes to a pixel makes 64 bytes.
  picture->SetPixels(4, 4, std::vector<std::uint8_t>(64, 200));
  // Six scores are more than any entry has slots for, so this also checks that the surplus is left
  // out.
  FriendScoreList six(6, FriendScoreView{true, picture});
  six[1] = FriendScoreView{true, nullptr};  // a friend without a loaded picture
  six[2] = FriendScoreView{false, nullptr}; // a score without a friend uses up its slot
  WorldItemWrapper* world = menus().currentWorld();
  world->SetupScores(six);
  // Slot by slot: a friend, a friend without a picture, a score without a friend, a friend, and a
  // fifth slot that stays empty although two scores are left. Later friends do not move up into
  // the gap at slot 3.
  const bool shown[] = {true, true, false, true, false};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(world->friendSlot(i)->activeSelf(), shown[i - 1]) << "slot " << i;
  EXPECT_EQ(world->friendImage(1)->picture(), picture);
  // A friend whose picture has not loaded still gets a slot, with a general user picture in it.
  EXPECT_EQ(world->friendImage(2)->sprite(), "Sprites/UI/User");
  // An empty list must hide the slots filled before, not leave them as they were.
  world->SetupScores({});
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(world->friendSlot(i)->activeSelf()) << "slot " << i;

  LevelItemWrapper* level = LevelEntry(1);
  // Switched on first, so that the check after SetupScores proves the call hides it.
  level->podiumIcon()->SetActive(true);
  level->SetupScores(six);
  EXPECT_FALSE(level->podiumIcon()->activeSelf());
  EXPECT_TRUE(level->podiumSlot(1)->activeSelf());
  EXPECT_TRUE(level->podiumSlot(2)->activeSelf());
  // Slot 3 stays hidden because the third score has no friend, the same gap rule as on the world
  // entry.
  EXPECT_FALSE(level->podiumSlot(3)->activeSelf());
}

// The level buttons' podium button shows a badge a player can see and hit (at least 44 pixels on
// a phone's screen), drawn over a locked level's grey too; friends' pictures are big enough to
// tell apart (at least 32 pixels on the reference screen).
TEST_F(LevelMenusTest, LevelPodiumButtonsAreSeenAndHitAndFriendsPicturesRecognised) {
  // Two upright screens and one lying on its side. Drawing order and taps are checked on all
  // three; the minimum sizes only on the screen each was set for, 720 wide for the button and 768
  // wide for the pictures.
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{768, 1024}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The screen size is fed in before the build, so that entries are laid out for it.
    engine.System<Input>().FeedScreen(w, h);
    Build();
    ShowLevelsPanel();
    for (int n : {1, 7}) {  // an available level and a locked one
      LevelItemWrapper* level = LevelEntry(n);
      ASSERT_NE(level, nullptr);
      GameObject& button = level->podiumRectButton()->gameObject();
      const Rect hit = ui().ScreenRectOf(button);
      if (w == 720) {
        EXPECT_GE(hit.width, 44.0f) << n;
        EXPECT_GE(hit.height, 44.0f) << n;
      }
      // The badge is drawn, opaque, after (over) the level's lock.
      const auto draw = ui().DrawList();
      // Stays -1 when the item is not in the draw list. An entry that draws no lock therefore
      // passes the order check with any badge that is drawn.
      long badge = -1, lock = -1;
      for (size_t i = 0; i < draw.size(); ++i) {
        // The draw list runs from back to front, so a higher index means drawn later and on top.
        // Items are recognised by the object they belong to.
        if (&draw[i].graphic->gameObject() == Find("LevelsPanel/Level" + std::to_string(n) + "/PodiumBadge")) {
          badge = static_cast<long>(i);
          EXPECT_GT(draw[i].color.a, 0.8f) << n;
        }
        if (&draw[i].graphic->gameObject() == Find("LevelsPanel/Level" + std::to_string(n) + "/LockImage")) lock = static_cast<long>(i);
      }
      EXPECT_GE(badge, 0) << "level " << n << ": no podium badge drawn";
      EXPECT_GT(badge, lock) << "level " << n;
      // A tap at its centre is the podium button's, not the level's.
      int clicks = 0;
      level->podiumRectButton()->onClick.AddListener([&clicks] { ++clicks; });
      // Goes through the real hit test at the button's centre, so the level's own button lying
      // over it would leave the count at 0.
      Tap(hit.Center());
      EXPECT_EQ(clicks, 1) << n;
    }
    LevelItemWrapper* level = LevelEntry(1);
    // Three friends without pictures fill all three slots; the sizes can be measured without
    // loading any texture.
    level->SetupScores(FriendScoreList(3, FriendScoreView{true, nullptr}));
    if (w == 768) {
      for (int slot = 1; slot <= 3; ++slot) {
        const Rect picture = ui().ScreenRectOf(level->podiumImage(slot)->gameObject());
        EXPECT_GE(picture.width, 32.0f) << slot;
        EXPECT_GE(picture.height, 32.0f) << slot;
      }
    }
  }
}

// A lookup finds an entry only if it exists at that moment, which depends on the selection. World
// 2 is listed but its episodes are not, and episode 2 of world 1 is listed but its levels are not.
// Numbers outside the catalogue, such as episode 0 or level 4 of 3, give null in the same way.
TEST_F(LevelMenusTest, LookupsAnswerOnlyForTheListsOnScreen) {
  auto list = MakeCatalogue(2, 2, 3);
  EXPECT_EQ(menus().GetWorldItemWrapper(1), nullptr) << "nothing selected yet";
  menus().SetupLevelsMenu(*list);  // world 1, episode 1 (no world available: the first)
  Frames(1);
  struct Case {
    int world, episode, level;
    bool world_found, episode_found, level_found;
  };
  const Case cases[] = {
      {1, 1, 1, true, true, true},   {2, 1, 1, true, false, false}, {1, 2, 1, true, true, false},
      {1, 0, 0, true, false, false}, {1, 3, 4, true, false, false}, {3, 1, 1, false, false, false},
      {1, 1, 3, true, true, true},   {1, 1, 4, true, true, false},
  };
  for (const Case& c : cases) {
    std::string at = std::to_string(c.world) + "." + std::to_string(c.episode) + "." + std::to_string(c.level);
    EXPECT_EQ(menus().GetWorldItemWrapper(c.world) != nullptr, c.world_found) << at;
    EXPECT_EQ(menus().GetEpisodeItemWrapper(c.world, c.episode) != nullptr, c.episode_found) << at;
    EXPECT_EQ(menus().GetLevelItemWrapper(c.world, c.episode, c.level) != nullptr, c.level_found) << at;
  }
  EXPECT_EQ(menus().GetLevelItemWrapper(1, 1, 2)->Item(), &list->GetWorld(1).GetEpisode(1).GetLevel(2));
}

// The values fit (idx - 1) / n in the lower half of the list and idx / n in the upper half: of
// four entries, the second gives 1/4 and the third 3/4, and the third of five gives 3/5. The first
// thus lands on 0 and the last on 1. Counting from zero shifts the index by one, and counting
// downwards gives one minus the result. An index outside the list, or an empty list, gives no
// position.
TEST_F(LevelMenusTest, EnsureItemVisibilityPositions) {
  struct Case {
    int n;
    bool one_indexed, upwards;
    int idx;
    std::optional<float> position;
  };
  const Case cases[] = {
      {4, true, true, 1, 0.0f},   {4, true, true, 2, 0.25f},   {4, true, true, 3, 0.75f},
      {4, true, true, 4, 1.0f},   {4, true, true, 0, std::nullopt}, {4, true, true, 5, std::nullopt},
      {4, false, true, 0, 0.0f},  {4, false, true, 3, 1.0f},   {4, false, true, 4, std::nullopt},
      {4, true, false, 1, 1.0f},  {4, true, false, 2, 0.75f},  {1, true, true, 1, 1.0f},
      {5, true, true, 3, 0.6f},   {0, true, true, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    auto v = LevelSelectionMenus::VisibilityPosition(c.n, c.one_indexed, c.upwards, c.idx);
    std::string at = "n " + std::to_string(c.n) + " idx " + std::to_string(c.idx) + " one " +
                     std::to_string(c.one_indexed) + " up " + std::to_string(c.upwards);
    // Both must agree on whether there is a position at all before either value is read.
    ASSERT_EQ(v.has_value(), c.position.has_value()) << at;
    if (v) {
      EXPECT_FLOAT_EQ(*v, *c.position) << at;
    }
  }
}

// Position 1 is the top and 0 the bottom; the arrows are listed as up, then down. A view of 100
// over 110 holds 0.91 of the content and needs none. With six entries, half an entry is 1/12,
// about 0.083, so 0.95 already counts as the top and 0.05 as the bottom.
TEST_F(LevelMenusTest, ArrowsShowOnlyWhereThereIsMoreToSee) {
  struct Case {
    float position;
    int entries;
    float view, content;
    LevelSelectionMenus::Arrows arrows;
  };
  const Case cases[] = {
      {1.0f, 4, 100, 110, {false, false}},  // the view holds at least 0.9 of the content
      {0.5f, 4, 90, 100, {false, false}},
      {1.0f, 6, 100, 400, {false, true}},   // at the top: only down
      {0.0f, 6, 100, 400, {true, false}},   // at the bottom: only up
      {0.5f, 6, 100, 400, {true, true}},
      {0.95f, 6, 100, 400, {false, true}},  // within half an entry of the top
      {0.05f, 6, 100, 400, {true, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelSelectionMenus::ArrowsFor(c.position, c.entries, c.view, c.content), c.arrows)
        << "position " << c.position << " view " << c.view << " content " << c.content;
}

TEST_F(LevelMenusTest, LongWorldListGetsArrowsThatScrollIt) {
  auto list = MakeCatalogue(6, 1, 2);
  // With only one world available the selection is certain, and with it the scroll position
  // expected below.
  list->GetWorld(1).SetAsAvailable();  // the first world is selected and brought into view
  menus().SetupLevelsMenu(*list);
  ShowLevelsPanel();
  ScrollRect* worlds = Get<ScrollRect>("LevelsPanel/WorldsRect");
  // Entry 1 of 6 goes to position 0 (the visibility rule counts from the bottom).
  EXPECT_FLOAT_EQ(worlds->verticalNormalizedPosition(), 0.0f);
  // Position 0 is the bottom of the list, so there is more to see above and nothing below.
  EXPECT_TRUE(Find("LevelsPanel/WorldsNavUp")->activeSelf());
  EXPECT_FALSE(Find("LevelsPanel/WorldsNavDown")->activeSelf());
  TapCentre("LevelsPanel/WorldsNavUp");
  // One tap moves the list by one entry's share, 1/6 for six worlds.
  EXPECT_NEAR(worlds->verticalNormalizedPosition(), 1.0f / 6, 1e-5f);
  EXPECT_TRUE(Find("LevelsPanel/WorldsNavDown")->activeSelf()) << "the scroll report updates the arrows";
  // Moved directly and not by an arrow: the arrows must follow the scroll position however it was
  // changed, and without a frame in between.
  worlds->SetVerticalNormalizedPosition(1);
  EXPECT_FALSE(Find("LevelsPanel/WorldsNavUp")->activeSelf());
  EXPECT_TRUE(Find("LevelsPanel/WorldsNavDown")->activeSelf());
  // Four episodes fit their view: no episode arrows.
  EXPECT_FALSE(Find("LevelsPanel/EpisodesNavUp")->activeSelf());
  EXPECT_FALSE(Find("LevelsPanel/EpisodesNavDown")->activeSelf());
}

// The request is not carried out at once: nothing is selected directly after the call, and the
// entry is selected once 0.15 s have passed.
TEST_F(LevelMenusTest, ActiveLevelIsSelectedAfterItsDelay) {
  catalogue->ProcessProgress();
  Build();
  ShowLevelsPanel();
  LevelItem& seventh = catalogue->GetWorld(1).GetEpisode(1).GetLevel(7);
  menus().SetActiveLevelMenu(&seventh);
  EXPECT_EQ(panels().selectedLevelButton(), nullptr);
  Advance(0.15);
  EXPECT_EQ(panels().selectedLevelButton(), LevelEntry(7)->panelButton());
  // Found by its number within the episode on screen, whatever its episode.
  menus().SetActiveLevelMenu(&catalogue->GetWorld(1).GetEpisode(3).GetLevel(2));
  Advance(0.15);
  EXPECT_EQ(panels().selectedLevelButton(), LevelEntry(2)->panelButton());
  // A null level is accepted and leaves the earlier selection as it is, even after the delay.
  menus().SetActiveLevelMenu(nullptr);  // nothing
  Advance(0.15);
  EXPECT_EQ(panels().selectedLevelButton(), LevelEntry(2)->panelButton());
}

TEST_F(LevelMenusTest, MissingTemplateBuildsNothing) {
  // Replaces the loaded scene with one whose menus name a prefab that does not exist, so no world
  // entry can be made from it.
  Load(R"({"objects": [{"name": "Other", "components": [{"type": "LevelSelectionMenus", "WorldButton": "Prefabs/UI/NoSuchEntry"}]}]})");
  LogCapture log;
  // Reached through Current, since the component to test is the one in the scene just loaded.
  LevelSelectionMenus::Current()->SetupLevelsMenu(*catalogue);
  // The setup gives up before selecting anything and says why in the log, instead of failing on
  // the absent template.
  EXPECT_EQ(LevelSelectionMenus::Current()->currentWorld(), nullptr);
  EXPECT_TRUE(log.Contains("no world template"));
}

TEST_F(LevelMenusTest, UnlockDialogTextsAndAnswers) {
  // The fifth level of the second episode is number 25 in sequence, yet the title says 5: the
  // dialog uses the number within the episode.
  LevelItem& fifth = catalogue->GetWorld(1).GetEpisode(2).GetLevel(5);
  // Other panels may hold locks of their own, so the checks compare with this starting count and
  // not with zero.
  const int lock_before = panels().backKeyLockCount();
  menus().ShowUnlock(&fifth);
  Advance(0.5);
  EXPECT_TRUE(panels().IsPanelVisible("UnlockLevelPanel", "Pellam"));
  // The open dialog holds one back-key lock, and answering No must release it again; a lock left
  // behind would keep the count raised after the dialog is gone.
  EXPECT_EQ(panels().backKeyLockCount(), lock_before + 1);
  EXPECT_EQ(Get<Text>("UnlockLevelTitle")->text(), "Unlock level 5?");
  EXPECT_EQ(Get<Text>("UnlockLevelText")->text(), "Only 0 coin to continue the fun!");  // no cost without a game
  EXPECT_EQ(Get<Text>("UnlockLevelNoText")->text(), "No");
  EXPECT_EQ(Get<Text>("UnlockLevelYesText")->text(), "Yes");
  TapCentre("UnlockLevelPanel/UnlockLevelNoButton");
  Advance(0.5);
  EXPECT_FALSE(panels().IsPanelVisible("UnlockLevelPanel", "Pellam"));
  EXPECT_EQ(panels().backKeyLockCount(), lock_before);
}

}  // namespace
}  // namespace vx::test
