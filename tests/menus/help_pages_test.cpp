// The help pages as a player reads them: the keys' hint on page 3 in its two lines, clear of the
// page's buttons, in the three languages; page 4's element pictures showing the elements alone,
// with nothing of the playing screen cut into them.
#include <gtest/gtest.h>

#include <string>

#include "flow/game_fixture.h"
#include "platform/codec/image.h"

namespace vx::test {
namespace {

class HelpPagesTest : public GameFixture {
 protected:
  HelpPagesTest() { BootToMainMenu(); }
};

TEST_F(HelpPagesTest, TheKeysHintKeepsEachKeyWithItsWordAndStaysClearOfTheButtons) {
  for (InterfaceLanguage language : {InterfaceLanguage::English, InterfaceLanguage::French, InterfaceLanguage::Spanish}) {
    menus().SetLanguage(language);
    panels().ShowPanel("Help3", "Pellam");
    Advance(0.5);
    Text* hint = Element("Help3TextKeys")->GetComponent<Text>();
    const TextLayout& layout = hint->layout();
    // As many lines as the text has: nothing wrapped further ("· P" / "pause").
    size_t breaks = 1;
    for (char c : hint->text()) breaks += c == '\n';
    EXPECT_EQ(layout.lines.size(), breaks) << layout.PlainText();
    EXPECT_LE(layout.height, ui().SizeOf(hint->gameObject()).y) << "the hint fits its box";
    const Rect box = ui().ScreenRectOf(hint->gameObject());
    for (const char* button : {"Help3/PrevButton", "Help3/NextButton", "Help3/PageDots"}) {
      const Rect b = ui().ScreenRectOf(*Element(button));
      EXPECT_GT(box.y, b.y + b.height) << button << ": the hint is above it, not crowding it";
    }
    panels().HidePanel("Help3", "Pellam");
    Advance(0.5);
  }
}

TEST(HelpPicturesTest, TheElementPicturesShowTheElementsAlone) {
  // The pictures are cut from pictures of the tables; the playing screen's white pieces (its
  // small table view, its round buttons) once showed in their corners.
  for (const char* name : {"ElementArrow", "ElementBarrier", "ElementBlackHole", "ElementSpinner", "ElementSwitch", "ElementTrap"}) {
    const auto image = Image::LoadPng(std::string(VENDRIX_ASSETS_DIR) + "/Sprites/Help/" + name + ".png");
    ASSERT_TRUE(image.has_value()) << name;
    const int n = image->width / 6;
    int white = 0;
    for (int corner = 0; corner < 4; ++corner) {
      const int x0 = corner % 2 ? image->width - n : 0, y0 = corner / 2 ? image->height - n : 0;
      for (int y = y0; y < y0 + n; ++y)
        for (int x = x0; x < x0 + n; ++x) {
          const std::uint32_t p = image->PixelAt(x, y);
          white += ((p >> 24) & 255) > 200 && ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200;
        }
    }
    EXPECT_EQ(white, 0) << name << ": something white in its corners";
  }
}

}  // namespace
}  // namespace vx::test
