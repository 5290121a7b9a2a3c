/*
 * Checks the order in which callbacks run and what a raise does when a callback joins, leaves or
 * clears the list in the middle of it. Join returns a token that Leave takes, and Subscription
 * ties that pair to a scope. The tests log calls in local variables and compare them after each
 * raise.
 */
#include "platform/core/event_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

TEST(EventListTest, StartsWithOneHarmlessCallbackAndRaisesInJoiningOrder) {
  EventList<int> list;
  // The built-in callback is counted, so an empty list reports 1, not 0.
  EXPECT_EQ(list.Count(), 1u);
  list.Raise(1);  // nobody joined: harmless
  std::vector<int> calls;
  list.Join([&](int v) { calls.push_back(10 + v); });
  list.Join([&](int v) { calls.push_back(20 + v); });
  list.Raise(3);
  EXPECT_EQ(calls, (std::vector<int>{13, 23}));
}

TEST(EventListTest, JoiningAndLeavingDuringARaiseIsSafe) {
  EventList<> list;
  std::vector<char> calls;
  // Declared ahead of the callbacks, which capture them by reference and read them during the
  // raise, when Join has already filled them in.
  EventList<>::Token b = 0, c = 0;
  list.Join([&] {
    calls.push_back('a');
    list.Leave(b);                                // a later callback leaves: it is not called
    list.Join([&] { calls.push_back('n'); });     // a newcomer waits for the next raise
  });
  b = list.Join([&] { calls.push_back('b'); });
  c = list.Join([&] {
    calls.push_back('c');
    list.Leave(c);  // leaving itself
  });
  list.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'c'}));
  calls.clear();
  list.Raise();
  // The first callback joins another newcomer in this raise too, but that one waits in turn, so a
  // single 'n' appears.
  EXPECT_EQ(calls, (std::vector<char>{'a', 'n'}));
}

TEST(EventListTest, SubscriptionLeavesWhenDestroyedAndClearResets) {
  EventList<> list;
  int calls = 0;
  {
    Subscription s(list, [&] { ++calls; });
    list.Raise();
  }
  list.Raise();
  EXPECT_EQ(calls, 1);
  list.Join([&] { ++calls; });
  list.Clear();
  list.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.Count(), 1u);
}

TEST(EventListTest, ClearingWhileRaisingStopsTheRestSafely) {
  EventList<> list;
  std::vector<char> calls;
  list.Join([&] {
    calls.push_back('a');
    list.Clear();
  });
  list.Join([&] { calls.push_back('b'); });
  list.Raise();
  list.Raise();
  EXPECT_EQ(calls, (std::vector<char>{'a'}));
  EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace vx
