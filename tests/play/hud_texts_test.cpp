// The texts and formulas the in-game screen shows, case by case.
#include <gtest/gtest.h>

#include <cmath>

#include "flow/interface_language.h"
#include "play/color_enum.h"
#include "play/menu_controller.h"
#include "play/retry_reason.h"

namespace vx {
namespace {

using L = InterfaceLanguage;

// Fractions of a second are cut off, not rounded: 59.99 stays "0:59", where rounding would already
// show "1:00". Minutes carry no leading zero and may take two digits (600 gives "10:00"), and a
// time below zero reads as "0:00".
TEST(HudTexts, TimerShowsWholeMinutesAndTwoDigitSeconds) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{65.9f, "1:05"}, {65.0f, "1:05"}, {9.0f, "0:09"}, {9.99f, "0:09"}, {10.0f, "0:10"},
               {59.99f, "0:59"}, {60.0f, "1:00"}, {600.0f, "10:00"}, {0.5f, "0:00"}, {0.0f, "0:00"},
               {-3.0f, "0:00"}};
  // EXPECT_EQ lets the loop go on after a failure, so the streamed input is what tells which case
  // broke.
  for (const auto& c : cases) EXPECT_EQ(MenuController::TimerText(c.seconds), c.text) << c.seconds;
}

// Balls still in stock are shown as a plain number on any level. Only at zero do the other two
// arguments matter, and a maximum of zero has to win over both, or an unused colour would read "0"
// or "+0".
TEST(HudTexts, ColourButtonCountOffersThePurchaseOutsideTheFirstLevel) {
  struct Case {
    int maximum, remaining;
    bool first_level;
    const char* text;
  } cases[] = {
      {0, 0, false, ""},  {0, 0, true, ""},     // a colour the level does not use: no count
      {3, 0, true, "0"},                          // the first level never sells balls
      {3, 0, false, "+3"}, {6, 0, false, "+6"}, // a purchase adds the current maximum
      {3, 2, false, "2"},  {3, 3, true, "3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuController::ColorCountText(c.maximum, c.remaining, c.first_level), c.text)
        << c.maximum << "/" << c.remaining << (c.first_level ? " first" : "");
}

// Without a range of its own the gauge runs from 0.5 to 3.5, so 1.5 fills (1.5 - 0.5) / 3 = 1/3.
// Forces outside are held at 0 or 1. NaN needs its own handling, since it compares false with both
// limits and can slip through a clamp.
TEST(HudTexts, ForceGaugeGoesFromEmptyYellowToFullOrange) {
  struct Case {
    float force, fill;
  } cases[] = {{0.5f, 0}, {3.5f, 1}, {2, 0.5f}, {1.5f, 1.0f / 3}, {0.1f, 0}, {10, 1}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_NEAR(MenuController::GaugeFill(c.force), c.fill, 1e-6) << c.force;
  // The slider's own range when it has one; an empty range fills nothing.
  EXPECT_NEAR(MenuController::GaugeFill(3, 1, 5), 0.5f, 1e-6);
  // Here the span is 2 - 2 = 0, so the division must be avoided: 1 / 0 would give infinity, which
  // a clamp turns into a full gauge.
  EXPECT_EQ(MenuController::GaugeFill(3, 2, 2), 0.0f);
  EXPECT_EQ(MenuController::ForceText(1.5f), "1.5");
  // One decimal is kept in a single step; going through 3.45 first could end at "3.5".
  EXPECT_EQ(MenuController::ForceText(3.449f), "3.4");

  Color empty = MenuController::GaugeColor(0), full = MenuController::GaugeColor(1), half = MenuController::GaugeColor(0.5f);
  EXPECT_EQ(empty, Color::Yellow());
  EXPECT_NEAR(full.r, 1, 1e-6);
  EXPECT_NEAR(full.g, 0.4, 1e-6);
  EXPECT_NEAR(full.b, 0, 1e-6);
  // The blend is linear in each channel, so half way is the plain average of yellow and the full
  // orange (1, 0.4, 0).
  EXPECT_NEAR(half.g, (Color::Yellow().g + 0.4f) / 2, 1e-6);
  EXPECT_NEAR(half.b, Color::Yellow().b / 2, 1e-6);
}

// Each result is fed into the next call, so the order of the widths matters: the last 250 shows
// that the cycle starts again after the fall back to 200.
TEST(HudTexts, SmallViewGrowsBy50UpTo300ThenFallsBackTo200) {
  Vec2 size{200, 200};
  const float widths[] = {250, 300, 200, 250};
  for (float w : widths) {
    size = MenuController::NextTopRendererSize(size);
    EXPECT_EQ(size.x, w);
    EXPECT_EQ(size.y, w);
  }
  // The width alone decides.
  EXPECT_EQ(MenuController::NextTopRendererSize({320, 100}), (Vec2{200, 200}));
  // 299 is still under the limit, so both sides grow by 50, and neither result is cut to 300.
  EXPECT_EQ(MenuController::NextTopRendererSize({299, 400}), (Vec2{349, 450}));
}

TEST(HudTexts, RetryTitlesInThreeLanguages) {
  struct Case {
    RetryReason reason;
    const char *en, *fr, *es;
  } cases[] = {
      {RetryReason::TimeOut, "Out of time", "Hors du temps", "Fuera de tiempo"},
      {RetryReason::NoMoreBalls, "No more balls!", "Pas plus de ballons!", "No más balones!"},
      {RetryReason::PenaltiesReached, "Penalized", "Pénalisé", "Sancionado"},
      {RetryReason::NoHits, "No hits!", "Pas de hits!", "Sin aciertos!"},
      {RetryReason::WrongBalls, "Wrong color", "Mauvaise couleur", "Color incorrecto"},
      {static_cast<RetryReason>(9), "", "", ""},
  };
  // The row cast from 9 expects an empty title in every language, not a fallback to English.
  for (const auto& c : cases) {
    EXPECT_EQ(MenuController::RetryTitle(c.reason, L::English), c.en);
    EXPECT_EQ(MenuController::RetryTitle(c.reason, L::French), c.fr);
    EXPECT_EQ(MenuController::RetryTitle(c.reason, L::Spanish), c.es);
  }
}

// Zero coins take the singular, so the plural depends on more than one coin, not on a count other
// than one.
TEST(HudTexts, BuyBallsOfferHasThePluralFromTwoCoins) {
  struct Case {
    int coins, balls;
    L language;
    const char* text;
  } cases[] = {
      {1, 3, L::English, "1 coin to get 3 extra balls!"},
      {2, 3, L::English, "2 coins to get 3 extra balls!"},
      {0, 5, L::English, "0 coin to get 5 extra balls!"},
      {1, 3, L::French, "1 pièce pour obtenir 3 balles supplémentaires!"},
      {3, 6, L::French, "3 pièces pour obtenir 6 balles supplémentaires!"},
      {1, 3, L::Spanish, "1 moneda para obtener 3 bolas extra!"},
      {2, 12, L::Spanish, "2 monedas para obtener 12 bolas extra!"},
  };
  for (const auto& c : cases) EXPECT_EQ(MenuController::BuyBallsText(c.coins, c.balls, c.language), c.text);
}

TEST(HudTexts, ShareTextAndBallPictures) {
  EXPECT_EQ(MenuController::ShareText(21, L::English), "Vendrix: I just completed level 21! Oh Yeah!");
  EXPECT_EQ(MenuController::ShareText(1, L::French), "Vendrix: je viens de compléter le niveau 1! Oh oui!");
  EXPECT_EQ(MenuController::ShareText(81, L::Spanish), "Vendrix: ¡Acabo de completar el nivel 81! ¡Oh si!");

  // NoColor has a picture of its own, not an empty path.
  EXPECT_EQ(MenuController::BallSprite(ColorEnum::NoColor), "Sprites/BallNoColor");
  EXPECT_EQ(MenuController::BallSprite(ColorEnum::Blue), "Sprites/BallBlue");
  EXPECT_EQ(MenuController::BallSprite(ColorEnum::Yellow), "Sprites/BallYellow");
  EXPECT_EQ(MenuController::BallSprite(ColorEnum::Green), "Sprites/BallGreen");
  EXPECT_EQ(MenuController::BallSprite(ColorEnum::Red), "Sprites/BallRed");
}

}  // namespace
}  // namespace vx
