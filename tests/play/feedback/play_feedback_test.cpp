// What play looks like in the running game: the aim guide, the marks and points of a scored hole,
// the holes counter, the wrong-ball, time-out and coin effects, the first level's hand, and the
// completed dialog's stamped stars, counted score and confetti.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "play/feedback/aim_guide.h"
#include "play/feedback/count_up_text.h"
#include "play/feedback/episode_theme.h"
#include "play/feedback/hand_hint.h"
#include "play/feedback/play_feedback.h"
#include "play/feedback/stamp_in.h"
#include "play/feedback/tutorial_hand.h"
#include "play/feedback/ui_confetti.h"
#include "play/play_fixture.h"
#include "play/play_signals.h"

namespace vx::test {
namespace {

// Checks effects by sampling them twice, once while they run and once after they should have
// ended. The PlayFeedbackTest cases play real levels: they shoot or call the HUD, step frames,
// then read texts, scales, alphas and live counts. The PlayFeedbackShapes cases call static
// functions with plain numbers and boot no game. Both signal subscriptions set decided_, which
// ends the wait in ShootInto; nothing clears it, so that helper serves one shot per test. SetUp
// unlocks levels up to 10104, and a test that goes further must unlock more before PlayLevel.
class PlayFeedbackTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(10104);
  }
  // Goes through all root objects without stopping at the first match, so the last root that holds
  // a T wins. Tests that load another level call it again instead of keeping the earlier
  // reference.
  template <class T>
  T& Find() {
    T* found = nullptr;
    for (GameObject* root : engine.RootObjects())
      if (T* t = root->GetComponentInChildren<T>(true)) found = t;
    EXPECT_NE(found, nullptr);
    return *found;
  }
  PlayFeedback& Feedback() { return Find<PlayFeedback>(); }
  GameObject* Object(std::string_view path) {
    std::string error;
    GameObject* o = ui().FindElement(path, &error);
    EXPECT_NE(o, nullptr) << error;
    return o;
  }
  // Searches the whole list of requests, so it tells that a sound was asked for at some time, not
  // when or how often.
  bool UiSoundPlayed(std::string_view name) {
    for (const auto& r : panels().uiSoundRequests())
      if (r.name == name) return true;
    return false;
  }
  /// Shoots toward a hole of the colour and runs until the table decided (scored or wrong).
  void ShootInto(float x, float z) {
    ShootToward(x, z);
    for (int i = 0; i < 60 * 6 && !decided_; ++i) Frames(1);
    // A failed ASSERT leaves only this helper; the calling test still runs on to its own checks.
    ASSERT_TRUE(decided_) << "the ball never dropped";
  }
  // Either outcome ends the wait, so a test has to check for itself which of the two it got.
  Subscription scored_{PlaySignals::HoleScored, [this](HoleAI*) { decided_ = true; }};
  Subscription wrong_{PlaySignals::WrongBall, [this](HoleAI*) { decided_ = true; }};
  bool decided_ = false;
};

TEST_F(PlayFeedbackTest, TheAimGuideShowsTheShotTheReleaseWillMakeAndNothingWhenItWouldNotShoot) {
  PlayLevel(10102);
  AimGuide& guide = Find<AimGuide>();
  const Vec2 at = BallScreen();
  struct Case {
    const char* what;
    Vec2 release;
    bool shoots;
  } cases[] = {
      {"too short", {at.x, at.y + 0.04f * 1024}, false},
      {"downward", {at.x + 40, at.y - 120}, false},
      {"up and to the left", {at.x - 110, at.y + 380}, true},
  };
  // The order matters: the first two releases must leave the ball waiting, because the next case
  // swipes that same ball. The case that shoots uses it up and so comes last.
  for (const auto& c : cases) {
    engine.System<Input>().FeedTouch(TouchPhase::Began, at);
    Frames(1);
    engine.System<Input>().FeedTouch(TouchPhase::Moved, c.release);
    Frames(2);
    // Taken while the finger is still down, and kept, because after the release the ball is gone
    // and only the shot made is left to compare with.
    const std::optional<SwipeShot> preview = Balls().PreviewShot();
    EXPECT_EQ(preview.has_value(), c.shoots) << c.what;
    EXPECT_EQ(guide.IsShowing(), c.shoots) << c.what;
    engine.System<Input>().FeedTouch(TouchPhase::Ended, c.release);
    Frames(1);
    if (!c.shoots) {
      EXPECT_TRUE(Balls().BallCreated()) << c.what << ": the ball keeps waiting";
      continue;
    }
    // The shot made is the one the guide showed: the same direction and strength.
    ASSERT_TRUE(preview) << c.what;
    EXPECT_FALSE(Balls().BallCreated()) << c.what;
    EXPECT_NEAR(Balls().DirShot().x, preview->direction.x, 1e-5f) << c.what;
    EXPECT_NEAR(Balls().DirShot().z, preview->direction.z, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(Balls().MagShot(), preview->magnitude) << c.what;
    EXPECT_FALSE(guide.IsShowing()) << c.what << ": gone with the shot";
  }
}

TEST(PlayFeedbackShapes, TheAimGuidesRowFollowsTheStrengthCap) {
  // Under the cap the row reaches the aim point; over it, it shortens by the capped share.
  EXPECT_FLOAT_EQ(AimGuide::RowLength(8, 12, 1.5f, 16), 8);
  // A distance of 30 at 1.5 asks for a strength of 45 but gets 35, so the row is 30 x 35 / 45,
  // about 23.3. In the case above 8 x 1.5 = 12 is granted in full and the row stays 8.
  EXPECT_FLOAT_EQ(AimGuide::RowLength(30, 35, 1.5f, 100), 30 * 35 / 45.0f);
  // The same 23.3, now cut by the last argument, the longest row allowed.
  EXPECT_FLOAT_EQ(AimGuide::RowLength(30, 35, 1.5f, 16), 16);
  // The share would be 0 / 0 here; the result has to be a plain 0, as a NaN would fail the
  // comparison.
  EXPECT_EQ(AimGuide::RowLength(5, 0, 0, 16), 0);
  // Soft shots green, the strongest red.
  EXPECT_GT(AimGuide::StrengthColor(0).g, AimGuide::StrengthColor(0).r);
  EXPECT_GT(AimGuide::StrengthColor(35).r, AimGuide::StrengthColor(35).g + 0.4f);
}

TEST_F(PlayFeedbackTest, AScoredHoleGetsItsDoneMarkItsPointsAndTheCounterCountsIt) {
  PlayLevel(10102);  // a blue and a yellow hole
  GameObject* counter = Object("HolesCounter");
  EXPECT_TRUE(counter->activeInHierarchy());
  EXPECT_EQ(TextOf("HolesCounter/HolesText"), "0/2");
  HoleAI* blue = OpenHole(ColorEnum::Blue);
  ASSERT_NE(blue, nullptr);
  // Kept before the shot, as the mark and the sparks are both measured against it afterwards.
  const Vec3 hole = blue->transform().position();
  ShootInto(hole.x, hole.z);
  Frames(2);
  EXPECT_EQ(TextOf("HolesCounter/HolesText"), "1/2");
  // The done mark of the hole's colour lies on the hole, under the table.
  GameObject* mark = nullptr;
  // Looks only at the table's direct children, so the mark must be parented to the table itself
  // and carry the colour in its name.
  for (Transform* child : Table().transform().children())
    if (child->gameObject().name() == "HoleDone-Blue") mark = &child->gameObject();
  ASSERT_NE(mark, nullptr);
  EXPECT_LT(Vec3::Distance(mark->transform().position(), hole), 1e-4f);
  // The hole's burst throws its sparks from the hole itself.
  ParticleBurst* burst = nullptr;
  for (ParticleBurst* b : Table().gameObject().GetComponentsInChildren<ParticleBurst>(true)) burst = b;
  ASSERT_NE(burst, nullptr);
  ASSERT_TRUE(burst->isPlaying());
  // Starts far above the limit, so a burst without particles fails the check below.
  float nearest = 1e9f;
  for (const auto& p : burst->particles()) nearest = std::min(nearest, Vec3::Distance(p.position, hole));
  EXPECT_LT(nearest, 0.6f) << "sparks near the hole, not at the table's origin";
  // The points rise from it: an arcade table of two colours and two holes gives 1100 a hole.
  EXPECT_EQ(Feedback().PopupCount(), 1u);
  EXPECT_EQ(TextOf("PointsPopup/PointsLabel"), "+1100");
  EXPECT_TRUE(UiSoundPlayed("Score"));
  Advance(1.5);
  EXPECT_EQ(Feedback().PopupCount(), 0u) << "the points fade away";
  EXPECT_NE(mark->transform().localScale().x, 0) << "the mark stays";
}

TEST_F(PlayFeedbackTest, OnALetterboxedScreenTheCounterStaysUnderTheTitleInsideThePlayingArea) {
  // Set before the level is loaded, so the HUD is measured on this screen size.
  engine.System<Input>().FeedScreen(720, 1280);  // taller than the reference: the HUD is letterboxed
  PlayLevel(10102);
  Frames(3);
  const Rect panel = ui().ScreenRectOf(*Object("PlayingPanel"));
  const Rect counter = ui().ScreenRectOf(*Object("HolesCounter"));
  const Rect title = ui().ScreenRectOf(*Object("LevelTitleText"));
  // Without letterboxing the panel would fill the 1280 height and the checks below would prove
  // nothing about it.
  ASSERT_LT(panel.height, 1279) << "the test needs a letterboxed playing panel";
  // Screen y grows upward: y + height is the counter's top edge and title.y the title's bottom
  // edge, with one unit allowed for rounding.
  EXPECT_LE(counter.y + counter.height, title.y + 1) << "under the title";
  EXPECT_GE(counter.y, panel.y);
}

TEST(PlayFeedbackShapes, HolePointsAndCounterTexts) {
  EXPECT_EQ(PlayFeedback::HolePoints(true, 1, 6), 1000);
  EXPECT_EQ(PlayFeedback::HolePoints(false, 2, 2), 1100);
  // Fits 1100 points a colour shared out among the holes: 3 x 1100 / 5 = 660, just as 2 x 1100 / 2
  // = 1100 above.
  EXPECT_EQ(PlayFeedback::HolePoints(false, 3, 5), 660);
  // A table without holes gives 0 instead of dividing by zero.
  EXPECT_EQ(PlayFeedback::HolePoints(false, 2, 0), 0);
  EXPECT_EQ(PlayFeedback::HolesText(2, 5), "2/5");
}

TEST_F(PlayFeedbackTest, AWrongBallFlashesAndShakesTheCameraWhichComesBackToItsPlace) {
  PlayLevel(10102);
  Camera* camera = Camera::Main(engine);
  const Vec3 rest = camera->transform().position();
  HoleAI* yellow = OpenHole(ColorEnum::Yellow);
  ASSERT_NE(yellow, nullptr);
  ShootInto(yellow->transform().position().x, yellow->transform().position().z);  // a blue ball
  Frames(3);
  EXPECT_GT(Feedback().FlashAlpha(), 0.1f);
  EXPECT_GT(Vec3::Distance(camera->transform().position(), rest), 1e-3f) << "shaking";
  Advance(2);  // the retry panel is up and the game frozen: the effects still play out
  EXPECT_TRUE(IsVisible("RetryMsg"));
  EXPECT_EQ(Feedback().FlashAlpha(), 0);
  // Compared exactly: the camera must be set back to its stored place, since even a small leftover
  // offset would add up over several shakes.
  EXPECT_EQ(camera->transform().position(), rest);
}

TEST_F(PlayFeedbackTest, ABallLostInABlackHoleFlashes) {
  PlayLevel(10102);
  // A black hole's sensitive area in the ball's way (the table elements bring real ones).
  GameObject* black_hole = engine.CreateObject("TestBlackHole");
  black_hole->SetTag("BlackHole");
  // On the line x = 0 toward the target at z = -9, so the ball meets it on the way.
  black_hole->transform().SetPosition({0, 2.25f, -4});
  black_hole->AddComponent<BoxCollider>()->SetTrigger(true);
  // The height of -100 means "nothing yet": the loop runs while y is below -50, and a real
  // position on the table lies above 0.
  Vec3 swallowed_at{0, -100, 0};
  // Writes to a local by reference; being declared after that local, the subscription is destroyed
  // before it.
  Subscription seen(PlaySignals::BallSwallowed, [&](Vec3 at) { swallowed_at = at; });
  ShootToward(0, -9);
  for (int i = 0; i < 60 * 3 && swallowed_at.y < -50; ++i) Frames(1);
  ASSERT_GT(swallowed_at.y, 0) << "the ball never reached the black hole";
  EXPECT_LT(std::fabs(swallowed_at.z + 4), 1.0f);
  Frames(3);
  EXPECT_GT(Feedback().FlashAlpha(), 0.1f);
  EXPECT_TRUE(Balls().BallsList().empty()) << "the ball is gone";
  Advance(1.5);
  EXPECT_EQ(Feedback().FlashAlpha(), 0);
}

TEST_F(PlayFeedbackTest, ATimeOutStampsTheClockAndFlashes) {
  PlayLevel(10104);  // MaxHits with a time limit
  GameObject* stamp = Object("TimeOutStamp");
  EXPECT_FALSE(stamp->activeSelf());
  // Loses the level directly instead of letting the time limit run out.
  Hud()->loseLevel();
  Frames(2);
  EXPECT_TRUE(stamp->activeSelf());
  EXPECT_GT(Feedback().FlashAlpha(), 0.1f);
  Advance(2);
  EXPECT_FALSE(stamp->activeSelf());
}

TEST_F(PlayFeedbackTest, CoinsWonFlyToTheCounterWhichCountsUpWhileTheBalanceTextIsExact) {
  PlayLevel(10102);
  const int before = store().GetCoinsBalance();
  const std::string counter_path = "CoinsBalancePlayingPanelText/CoinsCounter";
  // Lets the counter settle on the starting balance before coins are added.
  Frames(2);
  EXPECT_EQ(TextOf(counter_path), std::to_string(before));
  store().AddCoins(5);
  Frames(3);
  EXPECT_GT(Feedback().CoinCount(), 0u);
  // Two texts show the same balance: this one has to be right at once, while the counter may lag
  // until the coins have landed.
  EXPECT_EQ(TextOf("CoinsBalancePlayingPanelText"), std::to_string(before + 5));
  EXPECT_NE(TextOf(counter_path), std::to_string(before + 5)) << "still counting";
  Advance(1.5);
  EXPECT_EQ(TextOf(counter_path), std::to_string(before + 5));
  EXPECT_EQ(Feedback().CoinCount(), 0u);
  EXPECT_TRUE(UiSoundPlayed("Coin"));
}

TEST_F(PlayFeedbackTest, TheFirstLevelsHandDrawsTheSwipeUntilTheFirstShot) {
  PlayLevel(10101);
  TutorialHand& hand = Find<TutorialHand>();
  EXPECT_FALSE(hand.IsShowing()) << "not over the help panel";
  Run("tap Help1/CloseButton");
  Advance(1);
  ASSERT_EQ(Gc().CurState(), States::Playing);
  EXPECT_TRUE(hand.IsShowing());
  const HoleAI* hole = Table().OpenHoles().front();
  ShootToward(hole->transform().position().x, hole->transform().position().z);
  Frames(2);
  EXPECT_FALSE(hand.IsShowing());
  Advance(2);
  EXPECT_FALSE(hand.IsShowing()) << "the next ball brings no hand back";
}

// Level 5's only way in is a bank off the left rail: its table's hint brings the hand, and the
// swipe the hand draws wins the level; a table without a hint has no hand.
TEST_F(PlayFeedbackTest, TheBankLevelsHandDrawsAWinningBank) {
  // SetUp stops at 10104, one level short of the one played here.
  UnlockUpTo(10105);
  PlayLevel(10102);
  Advance(1);
  EXPECT_FALSE(Find<TutorialHand>().IsShowing());
  PlayLevel(10105);
  Advance(1);
  ASSERT_EQ(Gc().CurState(), States::Playing);
  EXPECT_TRUE(Find<TutorialHand>().IsShowing());
  // The hint sits on the table object and holds the aim point, so the test shoots at the very
  // point the hand is meant to show.
  const HandHint* hint = Table().gameObject().GetComponent<HandHint>();
  ASSERT_NE(hint, nullptr);
  EXPECT_LT(hint->aimX, -4.0f) << "beyond the left rail: a bank";
  // The target lies past the rail at x = -4, so the ball can only win by bouncing off it.
  ShootToward(hint->aimX, hint->aimZ);
  for (int i = 0; i < 60 * 8 && !Gc().IsLevelFinished(); ++i) Frames(1);
  EXPECT_TRUE(Gc().IsLevelFinished());
  EXPECT_FALSE(Find<TutorialHand>().IsShowing());
}

TEST(PlayFeedbackShapes, TheHandPressesDragsLiftsAndRests) {
  const Vec2 from{100, 100}, to{100, 500};
  EXPECT_EQ(TutorialHand::PoseAt(0.0f, from, to).alpha, 0);
  EXPECT_EQ(TutorialHand::PoseAt(0.3f, from, to).at, from);
  // The drag is centred on 0.7 s: still at the start at 0.3, at the end by 1.1, and halfway
  // between, (100 + 500) / 2 = 300, in the middle.
  EXPECT_NEAR(TutorialHand::PoseAt(0.7f, from, to).at.y, 300, 1e-3f);
  EXPECT_EQ(TutorialHand::PoseAt(1.1f, from, to).at, to);
  EXPECT_EQ(TutorialHand::PoseAt(1.6f, from, to).alpha, 0);
  // One round lasts 1.8 s, so 2.5 s gives the same pose as 0.7 s.
  EXPECT_NEAR(TutorialHand::PoseAt(1.8f + 0.7f, from, to).at.y, 300, 1e-3f) << "round after round";
}

TEST_F(PlayFeedbackTest, EachEpisodeDressesItsTablesInItsOwnPaletteLeavingTheSharedMaterials) {
  UnlockUpTo(10301);
  // Returns the colour of the first renderer whose path is the felt's. ADD_FAILURE does not stop
  // the test, so a default colour is returned when there is none.
  auto felt_of_table = [this]() -> Color {
    for (MeshRenderer* r : Gc().TableObject()->GetComponentsInChildren<MeshRenderer>(true))
      if (r->materialPath == "Materials/Felt") return r->material()->color;
    ADD_FAILURE() << "no felt";
    return {};
  };
  // Copied before any table is dressed, for the comparison at the end.
  const Color shared = engine.System<MaterialLibrary>().Get("Materials/Felt")->color;
  for (int unique : {10102, 10205, 10301}) {
    PlayLevel(unique);
    Frames(2);
    const int episode = Gc().CurrentLevel()->Episode();
    EXPECT_EQ(Find<EpisodeTheme>().ShownEpisode(), episode) << unique;
    EXPECT_EQ(felt_of_table(), EpisodeTheme::ForEpisode(episode).felt) << unique;
  }
  EXPECT_NE(EpisodeTheme::ForEpisode(2).felt, EpisodeTheme::ForEpisode(3).felt);
  // The felt of episode 5 is that of episode 1 again, so an episode number beyond the palettes
  // still gets one.
  EXPECT_EQ(EpisodeTheme::ForEpisode(5).felt, EpisodeTheme::ForEpisode(1).felt) << "round again";
  // The new colour must go to a material of the table's own; painting the library's felt would
  // show here and spill over to other users of it.
  EXPECT_EQ(engine.System<MaterialLibrary>().Get("Materials/Felt")->color, shared);
}

TEST_F(PlayFeedbackTest, TheCompletedDialogStampsItsStarsCountsTheScoreAndThrowsConfettiForThree) {
  PlayLevel(10102);
  Hud()->winLevel();  // arcade: completed at once, no shot taken: three stars
  for (int i = 0; i < 120 && !IsVisible("LevelCompletedMsg"); ++i) Frames(1);
  ASSERT_TRUE(IsVisible("LevelCompletedMsg"));
  // The exact text holds the final score from the start, so it serves as the value the counter has
  // to reach.
  const std::string score = TextOf("LevelCompletedScoreText");
  UiConfetti& confetti = Find<UiConfetti>();
  GameObject* star1 = Object("LevelCompletedStar1");
  Advance(0.25);  // the first star has just come
  ASSERT_TRUE(star1->activeSelf());
  // A star starts larger than its final size and shrinks to 1. At 0.25 s it is only about 0.05 s
  // old, so it must still be well above 1.
  EXPECT_GT(star1->transform().localScale().x, 1.2f) << "coming down";
  EXPECT_TRUE(UiSoundPlayed("Star1"));
  EXPECT_NE(TextOf("LevelCompletedScoreCounter"), score) << "the score is still counting";
  EXPECT_EQ(confetti.LiveCount(), 0u);
  // This brings the dialog to about 1.55 s, some 0.15 s into the confetti: late enough for it to
  // have started, early enough for the pieces to be alive.
  Advance(1.3);  // the third star at 1.2 s, the confetti 0.2 s after it
  EXPECT_FLOAT_EQ(star1->transform().localScale().x, 1);
  EXPECT_TRUE(UiSoundPlayed("Star3"));
  EXPECT_GT(confetti.LiveCount(), 20u);
  EXPECT_EQ(TextOf("LevelCompletedScoreCounter"), score);
  EXPECT_EQ(TextOf("LevelCompletedScoreText"), score) << "the exact text stays";
  Advance(4);
  EXPECT_EQ(confetti.LiveCount(), 0u) << "nothing is left behind";
}

TEST(PlayFeedbackShapes, CountingTextsSplitTheirNumberAndEndOnIt) {
  struct Case {
    const char* text;
    bool ok;
    const char* prefix;
    long long number;
  } cases[] = {{"Score 4000", true, "Score ", 4000}, {"17", true, "", 17}, {"Puntos 0", true, "Puntos ", 0},
               {"-3", true, "", -3}, {"Close", false, "", 0}, {"", false, "", 0}};
  for (const auto& c : cases) {
    std::string prefix;
    long long number = 0;
    EXPECT_EQ(CountUpText::SplitNumber(c.text, prefix, number), c.ok) << c.text;
    // When no number is found, the prefix and the number are left unchecked.
    if (!c.ok) continue;
    EXPECT_EQ(prefix, c.prefix) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
  EXPECT_EQ(CountUpText::Between(0, 4000, 0), 0);
  EXPECT_EQ(CountUpText::Between(0, 4000, 1), 4000);
  // The count may also run downward, and at progress 1 it gives the target itself, with no
  // rounding left over.
  EXPECT_EQ(CountUpText::Between(17, 12, 1), 12);
  EXPECT_GT(CountUpText::Between(0, 4000, 0.5f), 2000) << "eased out: quick first";
  // Progress 0 gives the starting scale passed in and progress 1 gives exactly 1, so a stamped
  // star ends at its normal size.
  EXPECT_FLOAT_EQ(StampIn::ScaleAt(0, 2.6f), 2.6f);
  EXPECT_FLOAT_EQ(StampIn::ScaleAt(1, 2.6f), 1);
}

}  // namespace
}  // namespace vx::test
