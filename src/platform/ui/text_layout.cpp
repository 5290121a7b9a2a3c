/*
 * Text becomes a list of characters that each carry a bold flag, the list is cut into lines that
 * fit the box, and the lines are placed as runs of one face. Build drives this: Parse makes the
 * characters, BreakParagraph turns each paragraph into spans of indices, and the spans are then
 * aligned and split into runs. Measurer supplies the widths for both breaking and placing, so the
 * two steps agree.
 */
#include "platform/ui/text_layout.h"

#include <cmath>

#include "platform/core/utf8.h"
#include "platform/ui/font.h"

namespace vx {
namespace {

struct StyledChar {
  char32_t cp;
  bool bold;
};

// Only the text is folded to lower case, so the tag passed in must already be lower case. A tag
// cut short by the end of the text does not match.
bool MatchTag(const std::u32string& s, size_t i, std::u32string_view tag) {
  if (i + tag.size() > s.size()) return false;
  for (size_t k = 0; k < tag.size(); ++k) {
    char32_t c = s[i + k];
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (c != tag[k]) return false;
  }
  return true;
}

/// Characters with their face; <b> and </b> nest, any other '<' is plain text.
std::vector<StyledChar> Parse(std::string_view text, bool rich) {
  std::u32string points = Utf8::Decode(text);
  std::vector<StyledChar> out;
  out.reserve(points.size());
  int bold = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (rich && points[i] == '<') {
      if (MatchTag(points, i, U"<b>")) {
        ++bold;
        // Two here and one from the loop's own step pass the tag's three characters.
        i += 2;
        continue;
      }
      if (MatchTag(points, i, U"</b>")) {
        // A closing tag with none open is still dropped, and the depth stays at 0.
        if (bold > 0) --bold;
        i += 3;
        continue;
      }
    }
    if (points[i] == '\r') continue;  // "\r\n" breaks a line once
    out.push_back({points[i], bold > 0});
  }
  return out;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

class Measurer {
 public:
  explicit Measurer(const TextStyle& style)
      : regular_(Font::Get(style.font)), bold_(Font::Get(Font::BoldName(style.font))), size_(style.size) {}
  const Font& FontOf(bool bold) const { return bold ? bold_ : regular_; }
  /// Advance of chars[i] including its kerning with the previous character of the same face.
  float Step(const std::vector<StyledChar>& chars, size_t begin, size_t i) const {
    const Font& font = FontOf(chars[i].bold);
    float w = font.Advance(chars[i].cp, size_);
    // No kerning at `begin`: the character before it sits on another line.
    if (i > begin && chars[i - 1].bold == chars[i].bold) w += font.Kerning(chars[i - 1].cp, chars[i].cp, size_);
    return w;
  }
  float Width(const std::vector<StyledChar>& chars, size_t begin, size_t end) const {
    float w = 0;
    for (size_t i = begin; i < end; ++i) w += Step(chars, begin, i);
    return w;
  }
  const Font& regular() const { return regular_; }
  float size() const { return size_; }

 private:
  const Font& regular_;
  const Font& bold_;
  float size_;
};

struct LineSpan {
  size_t begin, end;  // [begin, end) of the character list; trailing spaces included
};

/// Greedy breaking at spaces; a word wider than the box breaks between characters.
void BreakParagraph(const std::vector<StyledChar>& chars, size_t begin, size_t end, float max_width,
                    const Measurer& m, std::vector<LineSpan>& out) {
  if (max_width <= 0) {
    out.push_back({begin, end});
    return;
  }
  size_t line_begin = begin;
  while (true) {
    float width = 0;
    size_t i = line_begin;
    size_t last_break = std::string::npos;  // index of the first character after a space run
    bool broke = false;
    for (; i < end; ++i) {
      float step = m.Step(chars, line_begin, i);
      if (IsSpace(chars[i].cp)) {
        width += step;  // trailing spaces may overflow the box
        // Only the last space of a run marks a break, so the next line starts with a word.
        if (i + 1 < end && !IsSpace(chars[i + 1].cp)) last_break = i + 1;
        continue;
      }
      // Testing i > line_begin leaves at least one character on each line, so the loop advances
      // even in a box narrower than a glyph. With characters 10 wide and a box of 50, "abc defg"
      // overflows at 'e' and is cut before 'd'.
      if (width + step > max_width + 1e-3f && i > line_begin) {
        size_t cut = last_break != std::string::npos && last_break > line_begin ? last_break : i;
        out.push_back({line_begin, cut});
        line_begin = cut;
        broke = true;
        break;
      }
      width += step;
    }
    if (!broke) {
      // An empty paragraph also ends here, as an empty span, so a blank line keeps its height.
      out.push_back({line_begin, end});
      return;
    }
  }
}

}  // namespace

float TextLayout::MeasureWidth(std::string_view text, const TextStyle& style_in) {
  TextStyle style = style_in;
  if (!std::isfinite(style.size) || style.size <= 0) style.size = 14;
  Measurer m(style);
  std::vector<StyledChar> chars = Parse(text, style.richText);
  return m.Width(chars, 0, chars.size());
}

TextLayout TextLayout::Build(std::string_view text, const TextStyle& style_in, Vec2 box) {
  TextLayout layout;
  layout.style = style_in;
  TextStyle& style = layout.style;
  if (!std::isfinite(style.size) || style.size <= 0) style.size = 14;
  if (!std::isfinite(style.lineSpacing) || style.lineSpacing <= 0) style.lineSpacing = 1;
  Measurer m(style);
  layout.lineHeight = m.regular().LineHeight(style.size) * style.lineSpacing;
  layout.ascender = m.regular().Ascender(style.size);

  std::vector<StyledChar> chars = Parse(text, style.richText);
  if (chars.empty()) return layout;

  std::vector<LineSpan> spans;
  size_t start = 0;
  for (size_t i = 0; i <= chars.size(); ++i) {
    // The end of the text closes a paragraph like '\n' does; the '\n' itself belongs to no span.
    if (i == chars.size() || chars[i].cp == '\n') {
      BreakParagraph(chars, start, i, style.wrap ? box.x : 0, m, spans);
      start = i + 1;
    }
  }

  // Relies on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1.
  int column = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
  int row = static_cast<int>(style.alignment) / 3;     // 0 upper, 1 middle, 2 lower
  layout.height = layout.lineHeight * static_cast<float>(spans.size());
  float top = row == 0 ? 0 : row == 1 ? (box.y - layout.height) / 2 : box.y - layout.height;

  for (size_t li = 0; li < spans.size(); ++li) {
    const LineSpan& span = spans[li];
    size_t visible_end = span.end;
    while (visible_end > span.begin && IsSpace(chars[visible_end - 1].cp)) --visible_end;
    TextLine line;
    line.width = m.Width(chars, span.begin, visible_end);
    line.x = column == 0 ? 0 : column == 1 ? (box.x - line.width) / 2 : box.x - line.width;
    // Flips to y up: box height 100, top 30, line height 20 and ascender 15 put the second
    // baseline at 100 - 65 = 35.
    line.baseline = box.y - (top + layout.lineHeight * static_cast<float>(li) + layout.ascender);
    float pen = line.x;
    for (size_t i = span.begin; i < visible_end;) {
      TextRun run;
      run.bold = chars[i].bold;
      run.x = pen;
      size_t j = i;
      for (; j < visible_end && chars[j].bold == run.bold; ++j) {
        Utf8::Append(run.text, chars[j].cp);
        // Measured from the line's start, as line.width is, so the run widths add up to it.
        run.width += m.Step(chars, span.begin, j);
      }
      pen += run.width;
      line.runs.push_back(std::move(run));
      i = j;
    }
    layout.width = std::max(layout.width, line.width);
    layout.lines.push_back(std::move(line));
  }
  return layout;
}

std::string TextLayout::StripTags(std::string_view text) {
  std::string out;
  for (const StyledChar& c : Parse(text, true)) Utf8::Append(out, c.cp);
  return out;
}

std::string TextLayout::PlainText() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Wrapped lines are joined with '\n' too, without the spaces they were broken at.
    if (i > 0) out += '\n';
    for (const TextRun& run : lines[i].runs) out += run.text;
  }
  return out;
}

}  // namespace vx
