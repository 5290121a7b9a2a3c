// The settings panel's levels and display choices in the shipped main scene.
#include <gtest/gtest.h>

#include <string>

#include "flow/game_fixture.h"
#include "menus/color_marks.h"
#include "platform/render/material.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"

namespace vx::test {
namespace {

// Boots the game to the main menu before each test, then finds the settings controls by path and
// drives them as a player would. The effects are read back elsewhere: in the main menu's sliders,
// in the textures of the shared materials and in the stored preferences. The tests of rows and
// labels check what is shown instead, including a row that must stay hidden on this device.
class SettingsPanelTest : public GameFixture {
 protected:
  SettingsPanelTest() { BootToMainMenu(); }
  // Null both when no element has the path and when it lacks the component, so a test asserts the
  // pointer before relying on it.
  template <class T>
  T* Get(std::string_view path) {
    GameObject* o = Element(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  Preferences& prefs() { return engine.System<Services>().prefs(); }
  std::string Texture(const std::string& material) {
    return engine.System<MaterialLibrary>().Get(material)->texture;
  }
};

TEST_F(SettingsPanelTest, ItsLevelSlidersSetTheLevelsTheMainMenuSlidersSet) {
  ASSERT_TRUE(panels().ShowPanel("SettingsPanel", "Pellam"));
  Frames(20);
  Slider* music = Get<Slider>("SettingsMusicSlider");
  Slider* menu_music = Get<Slider>("MainMenu/MusicSlider");
  Slider* sfx = Get<Slider>("SettingsSfxSlider");
  ASSERT_TRUE(music && menu_music && sfx);
  Frames(1);
  // Compared before any slider is moved, so the match cannot come from a drag.
  EXPECT_FLOAT_EQ(music->value(), menu_music->value()) << "shows the stored level";
  music->SetValue(0.25f);  // the player drags it
  Frames(1);
  EXPECT_FLOAT_EQ(menu_music->value(), 0.25f);
  // Levels are stored as text. The fallback "-1" parses to a number no slider was set to, so a
  // missing key fails the check.
  EXPECT_FLOAT_EQ(std::stof(prefs().GetString("MusicVolLin", "-1")), 0.25f);
  sfx->SetValue(0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(std::stof(prefs().GetString("SfxVolLin", "-1")), 0.5f);
  // 0.6 differs from the 0.25 set earlier, so the last check cannot pass on a stale value.
  Get<Slider>("MainMenu/MusicSlider")->SetValue(0.6f);  // and the other way round
  Frames(1);
  EXPECT_FLOAT_EQ(music->value(), 0.6f);
}

TEST_F(SettingsPanelTest, TheColourBlindMarksGoOffAndOnForEveryBallAndHoleAndAreStored) {
  Toggle* marks = Get<Toggle>("ColorMarksToggle");
  ASSERT_NE(marks, nullptr);
  EXPECT_TRUE(marks->isOn()) << "on by default";
  EXPECT_EQ(Texture("Materials/Ball-Red"), "Textures/Ball-Red");
  // No frame runs between this and the checks, so the textures and the preference must change
  // within the call itself.
  marks->SetIsOn(false);
  for (const char* c : {"Blue", "Yellow", "Green", "Red"}) {
    EXPECT_EQ(Texture(std::string("Materials/Ball-") + c), "Textures/Ball-NoColor") << c;
    EXPECT_EQ(Texture(std::string("Materials/Hole-") + c), "Textures/Hole-NoColor") << c;
    EXPECT_EQ(Texture(std::string("Materials/HoleDone-") + c), "Textures/HoleDone-NoColor") << c;
  }
  EXPECT_EQ(prefs().GetString(ColorMarks::kPreference), "0");
  EXPECT_FALSE(ColorMarks::Stored(engine));
  marks->SetIsOn(true);
  EXPECT_EQ(Texture("Materials/Hole-Green"), "Textures/Hole-Green");
  EXPECT_EQ(prefs().GetString(ColorMarks::kPreference), "1");
}

TEST_F(SettingsPanelTest, FullScreenIsOfferedOnlyWhereTheDeviceHasAWindow) {
  // The test device has no window to fill the screen with.
  GameObject* row = Element("FullScreenRow");
  ASSERT_NE(row, nullptr);
  // Reads the row's own flag, so the result does not depend on the settings panel being closed
  // here.
  EXPECT_FALSE(row->activeSelf());
}

// Each row with a tick box says what it is for, in the player's language, and an unticked box is
// an empty box, as the language toggles' are (not a filled square).
TEST_F(SettingsPanelTest, TheTickBoxRowsHaveLabelsAndUntickedBoxesLookEmpty) {
  struct Case {
    InterfaceLanguage language;
    const char *marks, *full_screen;
  } cases[] = {{InterfaceLanguage::English, "Ball markings", "Full screen"},
               {InterfaceLanguage::French, "Marques des ballons", "Plein écran"},
               {InterfaceLanguage::Spanish, "Marcas de los balones", "Pantalla completa"}};
  for (const Case& c : cases) {
    menus().SetLanguage(c.language);
    EXPECT_EQ(TextOf("MarksRow/ColorMarksLabel"), c.marks);
    EXPECT_EQ(TextOf("FullScreenRow/FullScreenLabel"), c.full_screen);
  }
  panels().ShowPanel("SettingsPanel", "Pellam");
  Advance(0.5);
  // The marks start on, so one flip unticks the box.
  ASSERT_EQ(Ask("toggle ColorMarksToggle")["ok"], true);
  EXPECT_FALSE(Get<Toggle>("ColorMarksToggle")->isOn());
  // The loop above left the language on Spanish, so the French box serves as the unticked
  // reference.
  const Color language_box = Get<UiImage>("ToggleFrench/Box")->color();
  for (const char* box : {"ColorMarksToggle/Box", "FullScreenToggle/Box"})
    EXPECT_EQ(Get<UiImage>(box)->color(), language_box) << box;
  // A second flip turns the marks back on.
  ASSERT_EQ(Ask("toggle ColorMarksToggle")["ok"], true);
}

}  // namespace
}  // namespace vx::test
