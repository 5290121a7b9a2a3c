/*
 * Checks the path from raw text to laid-out lines: decoding UTF-8, measuring and rasterising
 * glyphs, splitting tagged text into runs and lines, and the Text component that does all this
 * inside its rectangle. The font and layout tests call the classes directly, while the component
 * test needs the engine fixture. Widths come from the installed font, so most checks compare
 * measurements with each other or with loose bounds rather than exact numbers.
 */
#include <gtest/gtest.h>

#include "platform/core/utf8.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_text.h"
#include "support/log_capture.h"
#include "ui_test_fixture.h"

namespace vx {
namespace {

constexpr std::string_view kFrenchAndSpanish =
    "àâæçéèêëîïôœùûüÿ ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ ñÑáíóúÁÍÓÚ ¡¿«»–’€";

TEST(FontTest, TheRealFontHasEveryFrenchAndSpanishLetter) {
  for (bool bold : {false, true}) {
    Font& font = Font::Default(bold);
    // Stops here when the font is missing, since every glyph check after it would only repeat the
    // same failure.
    ASSERT_TRUE(font.IsLoaded()) << font.name() << " is missing: install fonts-dejavu-core";
    for (char32_t c : Utf8::Decode(kFrenchAndSpanish)) {
      // The spaces only separate the groups of letters in the constant.
      if (c == ' ') continue;
      EXPECT_TRUE(font.HasGlyph(c)) << font.name() << " lacks U+" << std::hex << static_cast<int>(c);
    }
  }
}

TEST(FontTest, MeasuresProportionallyAndLinearlyInTheSize) {
  Font& regular = Font::Default(false);
  Font& bold = Font::Default(true);
  std::u32string retry = Utf8::Decode("Réessayer");
  float w20 = regular.MeasureWidth(retry, 20);
  EXPECT_NEAR(regular.MeasureWidth(retry, 40), 2 * w20, 1e-3f);
  EXPECT_GT(w20, 60);  // nine letters of a sans-serif face at 20 units
  EXPECT_LT(w20, 140);
  EXPECT_LT(regular.MeasureWidth(U"iiii", 20), regular.MeasureWidth(U"MMMM", 20) / 2);  // not a fixed pitch
  EXPECT_GT(bold.MeasureWidth(retry, 20), w20);
  // An accent sits on its letter: it does not widen it.
  EXPECT_NEAR(regular.Advance(U'é', 20), regular.Advance(U'e', 20), 1e-4f);
  EXPECT_NEAR(regular.Advance(U'Ñ', 20), regular.Advance(U'N', 20), 1e-4f);
  EXPECT_GT(regular.LineHeight(20), 20);
}

TEST(FontTest, RasterisesGlyphsForTheRenderer) {
  Font& font = Font::Default(false);
  auto glyph = font.Rasterize(U'Á', 32);
  // An assertion, because the lines below dereference the optional.
  ASSERT_TRUE(glyph.has_value());
  EXPECT_GT(glyph->width, 0);
  EXPECT_GT(glyph->top, 20);  // the accent rises above the capital
  int inked = 0;
  // Counts pixels more than about half covered, so a bitmap of the right size but left blank
  // fails.
  for (auto c : glyph->coverage) inked += c > 128;
  EXPECT_GT(inked, 20);
  EXPECT_NEAR(glyph->advance, font.Advance(U'Á', 32), 1.0f);
}

TEST(FontTest, AMissingFontMeasuresWithAStandIn) {
  // The capture has to exist before the font is requested, or the message naming it would be
  // missed.
  test::LogCapture log;
  Font& font = Font::Get("NoSuchFontAnywhere");
  EXPECT_FALSE(font.IsLoaded());
  EXPECT_NEAR(font.MeasureWidth(U"abcd", 10), 24, 1e-4f);
  EXPECT_TRUE(log.Contains("NoSuchFontAnywhere"));
}

TEST(TextLayoutTest, BoldTagsAndLineBreaks) {
  TextStyle style;
  style.size = 24;
  TextLayout layout = TextLayout::Build("<b>¡Bienvenido!</b>\nTienes 10 <b>monedas</b> gratis", style, {0, 0});
  // A box of zero size sets no width limit, so the only break comes from the newline.
  ASSERT_EQ(layout.lines.size(), 2u);
  ASSERT_EQ(layout.lines[0].runs.size(), 1u);
  EXPECT_TRUE(layout.lines[0].runs[0].bold);
  EXPECT_EQ(layout.lines[0].runs[0].text, "¡Bienvenido!");
  // The runs are "Tienes 10 ", "monedas" and " gratis"; the blanks stay with the plain runs around
  // the bold word.
  ASSERT_EQ(layout.lines[1].runs.size(), 3u);
  EXPECT_EQ(layout.lines[1].runs[1].text, "monedas");
  EXPECT_TRUE(layout.lines[1].runs[1].bold);
  EXPECT_FALSE(layout.lines[1].runs[2].bold);
  // Runs follow each other on the line.
  EXPECT_NEAR(layout.lines[1].runs[1].x, layout.lines[1].runs[0].x + layout.lines[1].runs[0].width, 1e-3f);
  EXPECT_EQ(layout.PlainText(), "¡Bienvenido!\nTienes 10 monedas gratis");
  EXPECT_GT(layout.lines[0].baseline, layout.lines[1].baseline);  // y up: the first line is higher
  EXPECT_NEAR(layout.height, 2 * layout.lineHeight, 1e-4f);

  // Tags it does not know, and tags with rich text off, are plain text.
  EXPECT_EQ(TextLayout::Build("<i>x</i>", style, {0, 0}).PlainText(), "<i>x</i>");
  style.richText = false;
  EXPECT_EQ(TextLayout::Build("<b>x</b>", style, {0, 0}).PlainText(), "<b>x</b>");
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheBoxAndAligns) {
  const std::string sentence =
      "La tienda está fuera de línea, las transacciones no están disponibles.  Verifique la conexión a internet.";
  TextStyle style;
  style.size = 20;
  style.alignment = TextAnchor::MiddleCenter;
  TextLayout layout = TextLayout::Build(sentence, style, {200, 300});
  ASSERT_GT(layout.lines.size(), 3u);
  std::string rejoined;
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, 200.01f);
    EXPECT_NEAR(line.x, (200 - line.width) / 2, 1e-3f);
    std::string text;
    for (const TextRun& run : line.runs) text += run.text;
    // Each break swallowed its blanks, so one space is put back between lines. The sentence has a
    // double space, which is why both sides are squeezed before they are compared.
    rejoined += (rejoined.empty() ? "" : " ") + text;
  }
  // Nothing but the blanks at the breaks is lost.
  auto squeeze = [](std::string t) {
    std::string out;
    for (char c : t)
      if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
  };
  EXPECT_EQ(squeeze(rejoined), squeeze(sentence));
  // Vertically centred: equal room above and below the block.
  float top_of_block = layout.lines.front().baseline + layout.ascender;
  // With y up in a box 300 high, the room above the block is 300 minus its top, and the top is the
  // first baseline plus the ascender.
  EXPECT_NEAR(300 - top_of_block, (300 - layout.height) / 2, 1e-3f);

  // A word wider than the box is cut between letters rather than overflowing.
  TextLayout narrow = TextLayout::Build("Réessayer", style, {30, 100});
  EXPECT_GT(narrow.lines.size(), 1u);
  for (const TextLine& line : narrow.lines) EXPECT_LE(line.width, 30.01f);
}

TEST(TextLayoutTest, BrokenUtf8BecomesReplacementCharacters) {
  bool valid = true;
  std::u32string points = Utf8::Decode("ok\xC3(\xE2\x82", &valid);
  EXPECT_FALSE(valid);
  // 0xC3 announces a second byte, but "(" is not one, so the lead byte alone is replaced and "("
  // survives. The cut-off pair 0xE2 0x82 at the end becomes a single replacement.
  EXPECT_EQ(points, (std::u32string{U'o', U'k', 0xFFFD, U'(', 0xFFFD}));
  EXPECT_EQ(Utf8::Decode("\xC0\xAF", &valid)[0], 0xFFFDu);  // an overlong '/'
  // The limit counts characters, not bytes: "Niñ" takes four bytes.
  EXPECT_EQ(Utf8::Truncate("Niños", 3), "Niñ");
}

class UiTextTest : public test::UiFixture {};

TEST_F(UiTextTest, ATextElementLaysOutInItsRectangle) {
  Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "MsgBoxText", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
      {"type": "Text", "fontSize": 18, "alignment": "UpperCenter", "color": "#FFCC00FF",
       "text": "<b>Bienvenue!</b>\nVous avez 10 pièces gratuites pour commencer à profiter de ce jeu incroyable!"}]}]}]})");
  auto* text = Get<Text>("MsgBoxText");
  const TextLayout& layout = text->layout();
  // The newline accounts for two lines, so a third shows that the sentence wrapped at 300 units.
  ASSERT_GE(layout.lines.size(), 3u);
  EXPECT_TRUE(layout.lines[0].runs[0].bold);
  for (const TextLine& line : layout.lines) EXPECT_LE(line.width, 300.01f);
  EXPECT_EQ(text->PlainText().substr(0, 11), "Bienvenue!\n");
  EXPECT_EQ(text->color(), Color::Bytes(255, 204, 0));
  // A narrower rectangle gives more lines.
  size_t lines = layout.lines.size();
  // The line count was copied beforehand, so the comparison holds even if `layout` refers to the
  // layout that this change renews.
  Get<RectTransform>("MsgBoxText")->SetSizeDelta({150, 200});
  EXPECT_GT(text->layout().lines.size(), lines);

  test::LogCapture log;
  text->SetText("caf\xE9");  // Latin-1, not UTF-8
  // 0xE9 opens a three-byte sequence that never follows, so it is stored as U+FFFD, whose UTF-8
  // bytes are EF BF BD.
  EXPECT_EQ(text->text(), "caf\xEF\xBF\xBD");
  EXPECT_TRUE(log.Contains("not valid UTF-8"));
}

}  // namespace
}  // namespace vx
