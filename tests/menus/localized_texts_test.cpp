/*
 * Checks the menu texts in three languages, first straight from the tables and text builders, then
 * on small UI trees loaded from inline JSON. The caption test puts test settings in place, writes
 * every caption by element name and reads the elements back. The language tests feed a stored
 * preference and a system language to the menu manager, which picks a language, sets the toggles
 * and raises its language event. A subscription counts those events, so a test takes the count
 * before a step and compares it afterwards.
 */
#include <gtest/gtest.h>

#include <set>

#include "flow/settings.h"
#include "menus/language_toggles.h"
#include "menus/localized_texts.h"
#include "menus/menu_components.h"
#include "menus/menu_manager.h"
#include "menus_test_support.h"
#include "platform/core/file_system.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_language.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_text.h"

namespace vx::test {
namespace {

constexpr InterfaceLanguage kEn = InterfaceLanguage::English;
constexpr InterfaceLanguage kFr = InterfaceLanguage::French;
constexpr InterfaceLanguage kEs = InterfaceLanguage::Spanish;

// The singular also covers zero, as the English and Spanish rows show: 0 coins gives "0 coin" and
// "0 moneda", and the plural starts at 2. A change of the rule to "not equal to 1" would break the
// zero rows.
TEST(LocalizedTextsTest, UnlockDialogTexts) {
  struct Case {
    InterfaceLanguage language;
    int level, coins;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {kEn, 5, 0, "Unlock level 5?", "Only 0 coin to continue the fun!"},
      {kEn, 5, 1, "Unlock level 5?", "Only 1 coin to continue the fun!"},
      {kEn, 12, 2, "Unlock level 12?", "Only 2 coins to continue the fun!"},
      {kFr, 3, 1, "Débloquer le niveau 3?", "Seulement 1 pièce pour continuer le plaisir!"},
      {kFr, 3, 2, "Débloquer le niveau 3?", "Seulement 2 pièces pour continuer le plaisir!"},
      {kEs, 20, 0, "Desbloquear el nivel 20?", "Sólo 0 moneda para continuar la diversión!"},
      {kEs, 20, 3, "Desbloquear el nivel 20?", "Sólo 3 monedas para continuar la diversión!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalizedTexts::UnlockLevelTitle(c.language, c.level), c.title);
    EXPECT_EQ(LocalizedTexts::UnlockLevelText(c.language, c.coins), c.text);
  }
  EXPECT_EQ(LocalizedTexts::UnlockLevelYes(kEs), "Si");
  EXPECT_EQ(LocalizedTexts::UnlockLevelNo(kFr), "Non");
  EXPECT_EQ(LocalizedTexts::QuitButtonOnError(kEs), "Salir");
}

TEST(LocalizedTextsTest, CreditsCarryTheMakersAddressInBold) {
  // The scheme is cut off here, and CreditsText1 puts the bare address between bold tags just as
  // it gets it. The two steps are checked apart, so a wrong credits text points to one of them.
  EXPECT_EQ(LocalizedTexts::DisplayAddress("https://www.pellam.example"), "www.pellam.example");
  EXPECT_EQ(LocalizedTexts::CreditsText1(kEn, "www.pellam.example"),
            "Please visit us at <b>www.pellam.example</b> to get more information and to contact us.");
  EXPECT_EQ(LocalizedTexts::CreditsText1(kFr, "x.example"),
            "Visitez-nous à l'adresse <b>x.example</b> pour obtenir plus d'informations et nous contacter.");
}

// Field names serve as keys for elements and texts, so one name in two tables would have two
// competing captions. The insert reports false for a name already seen. The set holds views, not
// copies, so the names in the tables have to outlive both loops.
TEST(LocalizedTextsTest, EveryCaptionFieldHasOneTable) {
  std::set<std::string_view> seen;
  for (LocalizedTexts::Group group : LocalizedTexts::kAllGroups)
    for (const LocalizedTexts::Caption& c : LocalizedTexts::Table(group)) {
      EXPECT_TRUE(seen.insert(c.field).second) << c.field << " is in two tables";
      EXPECT_FALSE(c.english.empty() || c.french.empty() || c.spanish.empty()) << c.field;
    }
}

class CaptionsTest : public MenusFixture {};

TEST_F(CaptionsTest, CaptionsGoToEveryTextSoNamed) {
  Settings settings;
  // The credits caption is composed from this address, so the settings must be in place before the
  // captions are applied.
  settings.maker_site = "https://www.maker.example";
  Settings::SetForTesting(settings);
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Main", "active": false, "children": [
      {"name": "PlayButtonText", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "LoginPanelMessageText", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Pause", "children": [
      {"name": "SettingsButtonOnPlayingText", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "PlayButtonText", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "CreditsText1", "components": [{"type": "RectTransform"}, {"type": "Text", "richText": true}]},
    {"name": "Help4TextTrap", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "ShareSheetCopyText", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "UnrelatedText", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "keep"}]}]}]})");
  struct Case {
    InterfaceLanguage language;
    bool logged_in;
    const char* play;
    const char* settings;
    const char* login;
    const char* trap;
    const char* copy;
  };
  // The French row is the one with a logged-in player, so it expects the message about sharing
  // progress, while the other two expect the invitation to sign in. Spanish comes last, and the
  // credits check after the loop relies on that.
  const Case cases[] = {
      {kEn, false, "Play", "Settings", "Sign in to synchronize your progress and challenge your friends.", "Traps", "Copy text"},
      {kFr, true, "Jouer", "Paramètres", "Votre progression sera synchronisé. Partagez et défier vos amis.", "Pièges",
       "Copier le texte"},
      {kEs, false, "Jugar", "Configurar", "Inicia sesión para sincronizar tu progreso y desafiar a tus amigos.", "Trampas",
       "Copiar el texto"},
  };
  for (const Case& c : cases) {
    // Seven is the number of elements written, not of distinct names: PlayButtonText counts twice,
    // once under Main and once under Pause, and UnrelatedText is left out. The count is the same
    // in each round, so elements are written again even when they already hold a caption.
    EXPECT_EQ(LocalizedTexts::ApplyMainSceneCaptions(engine, c.language, c.logged_in), 7);
    EXPECT_EQ(Get<Text>("Main/PlayButtonText")->text(), c.play) << "hidden panels get their captions too";
    EXPECT_EQ(Get<Text>("Pause/PlayButtonText")->text(), c.play);
    EXPECT_EQ(Get<Text>("SettingsButtonOnPlayingText")->text(), c.settings);
    EXPECT_EQ(Get<Text>("LoginPanelMessageText")->text(), c.login);
    EXPECT_EQ(Get<Text>("Help4TextTrap")->text(), c.trap);
    EXPECT_EQ(Get<Text>("ShareSheetCopyText")->text(), c.copy);
    // This name is in no table, so its text from the JSON has to survive all three rounds.
    EXPECT_EQ(Get<Text>("UnrelatedText")->text(), "keep");
  }
  // The scheme is gone from the address and PlainText leaves out the bold tags, so this compares
  // what a player reads.
  EXPECT_EQ(Get<Text>("CreditsText1")->PlainText(),
            "Por favor visítanos en www.maker.example para obtener más información y ponerse en contacto con nosotros.");
  // The test settings would otherwise stay for tests that run later in the same process. The
  // checks above are EXPECTs, which do not return early, so a failed one still reaches this line.
  Settings::ResetForTesting();
}

/// A menu manager holding the language, the settings panel with its toggles.
class LanguageTest : public MenusFixture {
 protected:
  // The component types must be registered before the load, because the JSON refers to MenuManager
  // by its type name. The subscription comes after the first frame, so captions written at
  // start-up are not counted.
  void SetUp() override {
    RegisterMenuComponents(engine.registry());
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}, {"type": "MenuManager"}], "children": [
      {"prefab": "Prefabs/UI/SettingsPanel"}]}]})");
    Frames(1);
    changes = std::make_unique<Subscription>(MenuManager::OnLanguageChangedEvent, [this] { ++captions_written; });
  }
  // The callback captures the fixture, so the subscription ends before the fixture is taken apart.
  void TearDown() override { changes.reset(); }
  // This and the toggles accessor dereference without a null check, so they can be used only once
  // SetUp has loaded the scene.
  MenuManager& manager() { return *MenuManager::Instance(); }
  LanguageToggles& toggles() { return *LanguageToggles::Current(); }
  Preferences& prefs() { return engine.System<Services>().prefs(); }
  // Names are joined in a fixed order, each with a trailing space, so one comparison with "fr "
  // proves that French is on and the other two are off.
  std::string TogglesOn() {
    std::string on;
    if (toggles().ToggleEnglish()->isOn()) on += "en ";
    if (toggles().ToggleFrench()->isOn()) on += "fr ";
    if (toggles().ToggleSpanish()->isOn()) on += "es ";
    return on;
  }
  int captions_written = 0;
  std::unique_ptr<Subscription> changes;
};

TEST_F(LanguageTest, StartUpChoiceFromPreferenceOrSystemLanguage) {
  struct Case {
    const char* stored;  // null: no preference
    const char* system;
    InterfaceLanguage language;
    const char* toggles;
  };
  // A stored value wins over the system language, even an unknown one: "xx" with a French system
  // gives English, not French. A missing or empty value falls through to the system language,
  // where the unsupported "de" ends in English too.
  const Case cases[] = {
      {nullptr, "de", kEn, "en "}, {nullptr, "es", kEs, "es "}, {nullptr, "fr", kFr, "fr "}, {"fr", "es", kFr, "fr "},
      {"es", "en", kEs, "es "},    {"en", "fr", kEn, "en "},    {"xx", "fr", kEn, "en "},    {"", "es", kEs, "es "},
  };
  for (const Case& c : cases) {
    std::string at = std::string("stored ") + (c.stored ? c.stored : "(none)") + ", system " + c.system;
    // Clears what the row before stored, so that a null entry really means no preference.
    prefs().DeleteAll();
    if (c.stored) prefs().SetString("Language", c.stored);
    engine.System<Services>().language().SetOverride(c.system);
    const int before = captions_written;
    manager().loadLanguageInformation();
    EXPECT_EQ(manager().Language(), c.language) << at;
    EXPECT_EQ(TogglesOn(), c.toggles) << at;
    // The flag must be down again after loading, or later taps on the toggles would be ignored.
    EXPECT_FALSE(toggles().skipLanguageUpdate) << at;
    // The toggles' reports while they were set were ignored: the choice is not written back.
    auto stored = prefs().GetText("Language");
    EXPECT_EQ(stored.has_value(), c.stored != nullptr) << at;
    if (c.stored) {
      EXPECT_EQ(*stored, c.stored) << at;
    }
    // One load raises the event exactly once, however many toggles it had to change.
    EXPECT_EQ(captions_written, before + 1) << at;
  }
}

TEST_F(LanguageTest, PickingFrenchStoresItAndTheEnglishToggleGoingOffChangesNothing) {
  engine.System<Services>().language().SetOverride("en");
  manager().loadLanguageInformation();
  // French has to be a real change, so the test stops here unless English alone is on.
  ASSERT_EQ(TogglesOn(), "en ");
  panels().ShowPanel("SettingsPanel", "Pellam");
  // Gives the panel time to finish its show animation before the tap is aimed at the toggle.
  Advance(0.5);
  const int before = captions_written;
  TapCentre("SettingsPanel/ToggleFrench");
  EXPECT_EQ(manager().Language(), kFr);
  EXPECT_EQ(TogglesOn(), "fr ");
  EXPECT_EQ(prefs().GetText("Language"), "fr");
  EXPECT_FALSE(prefs().HasUnsavedChanges()) << "saved at once";
  // Reads the file itself, because the value held in memory would look right even if nothing had
  // been written to disk.
  auto file = FileSystem::ReadText(prefs().file());
  ASSERT_TRUE(file.has_value());
  EXPECT_NE(file->find("\"fr\""), std::string::npos);
  // The English toggle's report (off) came first and only wrote the captions again.
  EXPECT_EQ(captions_written, before + 2);
}

TEST_F(LanguageTest, ReportThatChangesNothingOnlyWritesTheCaptionsAgain) {
  engine.System<Services>().language().SetOverride("es");
  manager().loadLanguageInformation();
  const int before = captions_written;
  // Spanish is already the language, so this report takes the path without a change: no preference
  // is stored, but the event is raised once more.
  toggles().OnToggleLanguageChanged(toggles().ToggleSpanish());
  EXPECT_EQ(manager().Language(), kEs);
  EXPECT_FALSE(prefs().HasKey("Language")) << "the preference stays empty until a language is picked";
  EXPECT_EQ(captions_written, before + 1);
  // With the flag up the French report is dropped entirely: the language stays Spanish and the
  // count stays at the one event from the report before.
  toggles().skipLanguageUpdate = true;
  toggles().OnToggleLanguageChanged(toggles().ToggleFrench());
  EXPECT_EQ(manager().Language(), kEs) << "reports are ignored while the toggles are set by code";
  EXPECT_EQ(captions_written, before + 1);
}

}  // namespace
}  // namespace vx::test
