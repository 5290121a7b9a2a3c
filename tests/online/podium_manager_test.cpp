/*
 * Checks how friends' results are stored, ordered and handed to a podium view, with no server
 * involved. Each test starts from a new fixture that knows four friends, feeds in records by
 * friend id, world, episode and level, then reads back score lists, highest levels or loaded
 * marks. The last test registers a fake view through a static setter, so that registration would
 * outlive the test if it were not reset.
 */
#include "online/podium_manager.h"

#include <gtest/gtest.h>

#include "online/podium_view.h"

namespace vx::test {
namespace {

class PodiumManagerTest : public ::testing::Test {
 protected:
  PodiumManagerTest() {
    // Spelling out std::pair in the first element gives the list its type; the bare braces after
    // it rely on that.
    for (auto [id, name] : {std::pair{"42", "Ann"}, {"7", "Bo"}, {"8", "Cy"}, {"9", "Di"}}) friends.emplace(id, FBFriend(id, name));
  }
  std::vector<std::string> Ids(const std::vector<LevelScore>& list) {
    std::vector<std::string> ids;
    for (const LevelScore& s : list) ids.push_back(s.friendId());
    return ids;
  }
  FriendsMap friends;
  // Declared after friends because it is built from that map. The map is filled only afterwards,
  // in the constructor body, so the manager must work on this very map and not on an early copy.
  PodiumManager podiums{friends};
};

TEST_F(PodiumManagerTest, ListsPutTheBestFirstOneRecordPerFriend) {
  podiums.addFriendScore("7", 1, 1, 3, 300, 3, 1, 0);
  podiums.addFriendScore("8", 1, 1, 3, 100, 1, 1, 0);
  podiums.addFriendScore("9", 1, 1, 3, 200, 2, 1, 0);
  podiums.addFriendScore("42", 1, 1, 3, 150, 2, 2, 0);
  podiums.addFriendScore("99", 1, 1, 3, 50, 1, 1, 0);  // not a friend: ignored
  // The reference is read again after later adds, so the checks below also need the stored list to
  // stay at the same address.
  const std::vector<LevelScore>& list = podiums.podium().FindAll(1, 1, 3);
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"7", "9", "42", "8"}));
  EXPECT_EQ(list[2].ToString(), "LevelScore: 1-1-3-150-2-2-0-42");
  EXPECT_EQ(list[2].Friend, &friends.at("42"));
  // A new result of the same friend updates its record and moves it.
  podiums.addFriendScore("8", 1, 1, 3, 400, 3, 5, 1);
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"8", "7", "9", "42"}));
  EXPECT_EQ(list.front().ToString(), "LevelScore: 1-1-3-400-3-5-1-8");
  EXPECT_EQ(list.size(), 4u);
  // Equal scores keep the order they arrived in.
  podiums.addFriendScore("9", 1, 1, 3, 300, 2, 1, 0);
  // Friend 9 rises from 200 to 300 and ties with 7, which got there first, so 9 stays third.
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"8", "7", "9", "42"}));
}

TEST_F(PodiumManagerTest, EpisodeAndWorldTotalsLiveUnderLevelAndEpisodeZero) {
  podiums.addFriendScore("7", 2, 3, 0, 900, 0, 0, 0);  // episode 3 of world 2
  podiums.addFriendScore("8", 2, 0, 0, 5000, 0, 0, 0); // world 2
  // Stops the test on null, since the next line dereferences the result.
  ASSERT_NE(podiums.podium().FindScore("7", 2, 3, 0), nullptr);
  EXPECT_EQ(podiums.podium().FindScore("7", 2, 3, 0)->Score, 900);
  EXPECT_EQ(podiums.podium().FindScore("7", 2, 3, 1), nullptr);
  // The 900 points of episode 3 are not added to the world's list, which holds just the record
  // given for 2-0-0.
  EXPECT_EQ(Ids(podiums.podium().FindAll(2, 0, 0)), std::vector<std::string>{"8"});
  EXPECT_TRUE(podiums.podium().FindAll(2, 3, 5).empty());  // missing nodes: an empty list
  EXPECT_TRUE(podiums.podium().FindAll(4, 0, 0).empty());
}

TEST_F(PodiumManagerTest, LoadedTriplesAndClear) {
  EXPECT_FALSE(podiums.IsLoaded(1, 1, 3));
  podiums.setLoaded(1, 1, 3);
  podiums.setLoaded(1, 1, 3);
  EXPECT_TRUE(podiums.IsLoaded(1, 1, 3));
  EXPECT_FALSE(podiums.IsLoaded(1, 1, 0));
  EXPECT_EQ(podiums.loadedScores().size(), 1u);
  podiums.addFriendScore("7", 1, 1, 3, 1, 1, 1, 1);
  podiums.addFriendHighestLevel("7", 1, 1, 3);
  podiums.Clear();
  EXPECT_FALSE(podiums.IsLoaded(1, 1, 3));
  EXPECT_TRUE(podiums.podium().FindAll(1, 1, 3).empty());
  EXPECT_TRUE(podiums.HighestLevelList().empty());
}

TEST_F(PodiumManagerTest, HighestLevelsKeepTheLastValueInFirstSeenOrder) {
  podiums.addFriendHighestLevel("7", 1, 2, 5);
  podiums.addFriendHighestLevel("42", 1, 1, 20);
  // Friend 7 goes from 1-2-5 back to 1-1-20 yet keeps the first place in the list.
  podiums.addFriendHighestLevel("7", 1, 1, 20);  // lower than before: the last value wins
  podiums.addFriendHighestLevel("99", 1, 1, 1);  // not a friend
  podiums.addFriendHighestLevel("8", 2, 1, 4);
  EXPECT_EQ(Ids(podiums.HighestLevelList()), (std::vector<std::string>{"7", "42", "8"}));
  EXPECT_EQ(podiums.getFriendHighestLevel("7").ToString(), "LevelScore: 1-1-20-0-0-0-0-7");
  // An id with no record: zeros without a friend, not stored.
  EXPECT_EQ(podiums.getFriendHighestLevel("9").ToString(), "LevelScore: 0-0-0-0-0-0-0-");
  EXPECT_EQ(podiums.HighestLevelList().size(), 3u);
  // What each kind of menu button is given.
  EXPECT_EQ(Ids(podiums.LevelHighestLevels(1, 1, 20)), (std::vector<std::string>{"7", "42"}));
  // Friend 7 was at 1-2-5 until the later value replaced it, so nobody is left there.
  EXPECT_TRUE(podiums.LevelHighestLevels(1, 2, 5).empty());
  EXPECT_EQ(Ids(podiums.EpisodeHighestLevels(1, 1)), (std::vector<std::string>{"7", "42"}));
  EXPECT_EQ(Ids(podiums.WorldHighestLevels(2)), std::vector<std::string>{"8"});
}

TEST_F(PodiumManagerTest, PanelIsFilledWithTheTriplesFriendsOnlyWhenAViewExists) {
  struct View : PodiumView {
    void ShowPodiumPanel(int32_t, int32_t, int32_t) override {}
    void FillPodiumPanel(const std::vector<LevelScore>& records) override { filled.push_back(records.size()); }
    void ClearPodiumPanel() override { ++cleared; }
    void ShowHighestLevels(const PodiumManager&) override {}
    std::vector<size_t> filled;
    int cleared = 0;
  } view;
  podiums.addFriendScore("7", 1, 1, 3, 10, 1, 1, 0);
  podiums.FillPodiumPanel(1, 1, 3);  // no view: nothing to do, nothing breaks
  PodiumView::Set(&view);
  podiums.FillPodiumPanel(1, 1, 3);
  // Nothing is stored for 1-2-3, but the view is still called with an empty list, hence the 0 in
  // {1, 0}.
  podiums.FillPodiumPanel(1, 2, 3);
  podiums.OnHidePodiumPanel();
  // The view is a local object, so its pointer must be withdrawn before the test returns.
  PodiumView::Set(nullptr);
  EXPECT_EQ(view.filled, (std::vector<size_t>{1, 0}));
  EXPECT_EQ(view.cleared, 1);
}

}  // namespace
}  // namespace vx::test
