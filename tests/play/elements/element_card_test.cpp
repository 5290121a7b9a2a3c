// The card a player sees the first time a table has a kind of element: once per kind, in the
// order the game teaches them, kept in the preferences, never in the way of a shot, and written
// in the player's language within its box.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_text.h"
#include "play/elements/element_card.h"
#include "play/play_fixture.h"

namespace vx::test {
namespace {

using Kind = ElementCard::Kind;

class ElementCardTest : public PlayFixture {
 protected:
  void SetUp() override {
    BootToMainMenu();
    UnlockUpTo(10120);
  }
  ElementCard& Card() {
    ElementCard* found = nullptr;
    for (GameObject* root : engine.RootObjects())
      if (ElementCard* c = root->GetComponentInChildren<ElementCard>(true)) found = c;
    EXPECT_NE(found, nullptr);
    return *found;
  }
  Preferences& Prefs() { return engine.System<Services>().prefs(); }
  bool CardOnScreen() { return Card().card && Card().card->gameObject().activeInHierarchy(); }
  /// Plays the level from its start and lets it run a few frames.
  void Start(int unique) {
    PlayLevel(unique);
    if (IsVisible("Help1")) Run("tap Help1/CloseButton");
    for (int i = 0; i < 120 && Gc().CurState() != States::Playing; ++i) Frames(1);
    Frames(3);
  }
};

TEST_F(ElementCardTest, AKindsFirstTableShowsItsCardOnceThenItFades) {
  Start(10106);  // the arrow comes in alone
  ASSERT_EQ(ElementCard::KindsOn(Table().gameObject()), std::vector<Kind>{Kind::Arrow});
  ASSERT_EQ(Card().Showing(), std::optional<Kind>(Kind::Arrow));
  EXPECT_TRUE(CardOnScreen());
  EXPECT_EQ(TextOf("ElementCardTitle"), "Arrow");
  EXPECT_EQ(Prefs().GetString(ElementCard::kSeenKey), "Arrow");
  EXPECT_FALSE(Prefs().HasUnsavedChanges()) << "kept at once";
  EXPECT_EQ(TimeScale(), 1.0f) << "the play goes on under the card";
  Advance(ElementCard::kShowSeconds + 1);
  EXPECT_FALSE(Card().Showing().has_value());
  EXPECT_FALSE(CardOnScreen());

  // The same table again, and a table whose only kind was met: no card.
  Start(10106);
  Advance(1);
  EXPECT_FALSE(Card().Showing().has_value());
  EXPECT_FALSE(CardOnScreen());
  Start(10101);
  Advance(1);
  EXPECT_FALSE(Card().Showing().has_value()) << "a plain table";
}

TEST_F(ElementCardTest, NewKindsComeOneAfterAnotherAndAShotThroughTheCardEndsIt) {
  Start(10109);  // an arrow and a slower, neither met yet
  ASSERT_EQ(ElementCard::KindsOn(Table().gameObject()), (std::vector<Kind>{Kind::Arrow, Kind::Slower}));
  EXPECT_EQ(Card().Showing(), std::optional<Kind>(Kind::Arrow)) << "in teaching order";
  Advance(ElementCard::kShotSeconds);
  // A swipe from the ball over the card is a shot: the card takes no touch.
  const HoleAI* hole = Table().OpenHoles().front();
  ShootToward(hole->transform().position().x, hole->transform().position().z);
  EXPECT_EQ(Gc().Tries(), 1);
  Advance(ElementCard::kFadeSeconds + 0.1);
  EXPECT_EQ(Card().Showing(), std::optional<Kind>(Kind::Slower));
  EXPECT_EQ(TextOf("ElementCardTitle"), "Slower");
  EXPECT_EQ(Prefs().GetString(ElementCard::kSeenKey), "Arrow,Slower");
}

TEST_F(ElementCardTest, ADamagedPreferenceShowsTheCardsAgainInThePlayersLanguage) {
  struct Case {
    const char* what;
    std::function<void(Preferences&)> damage;
  } cases[] = {
      {"names it does not know", [](Preferences& p) { p.SetString(ElementCard::kSeenKey, ",Arow,,\xff\xfe,arrow"); }},
      {"a number instead of names", [](Preferences& p) { p.SetInt(ElementCard::kSeenKey, 7); }},
  };
  menus().SetLanguage(InterfaceLanguage::French);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(Prefs());
    Start(10106);
    EXPECT_EQ(Card().Showing(), std::optional<Kind>(Kind::Arrow));
    EXPECT_EQ(TextOf("ElementCardTitle"), "Flèche");
    EXPECT_EQ(Prefs().GetString(ElementCard::kSeenKey), "Arrow") << "written again whole";
    Advance(ElementCard::kShowSeconds + 1);
  }
}

TEST_F(ElementCardTest, EveryCardFitsItsBoxInTheThreeLanguages) {
  Start(10101);
  Text* title = Card().title.get();
  Text* line = Card().line.get();
  ASSERT_TRUE(title && line);
  for (InterfaceLanguage language : {InterfaceLanguage::English, InterfaceLanguage::French, InterfaceLanguage::Spanish})
    for (Kind kind : ElementCard::kAllKinds) {
      SCOPED_TRACE(std::string(ElementCard::Name(kind)) + " " + std::to_string(static_cast<int>(language)));
      EXPECT_FALSE(ElementCard::Title(kind, language).empty());
      for (auto [text, words] : {std::pair{title, ElementCard::Title(kind, language)}, {line, ElementCard::Line(kind, language)}}) {
        const Vec2 box = text->gameObject().GetComponent<RectTransform>()->size();
        const TextLayout layout = TextLayout::Build(std::string(words), text->style(), box);
        EXPECT_LE(layout.width, box.x + 0.5f) << words;
        EXPECT_LE(layout.height, box.y + 0.5f) << words;
      }
    }
}

}  // namespace
}  // namespace vx::test
