/*
 * Measures and rasterises text through FreeType, with fixed proportions in place of a font that
 * cannot be read. Font::Get finds or creates a font in one static cache, which starts the library
 * on first use. Measuring reads unscaled font units and multiplies them by size / units_per_em,
 * while Rasterize sets a pixel size on the same face. Both paths load into the face's single glyph
 * slot, so each copies what it needs before another load overwrites it.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <filesystem>
#include <map>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {
namespace {

constexpr std::string_view kDefaultFont = "DejaVuSans";
constexpr std::string_view kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr float kStandInAdvance = 0.6f;

/// The FreeType library and every font, torn down together (faces before the library).
struct FontCache {
  FT_Library library = nullptr;
  // Remembers a failed start, so FreeType is tried and the warning logged once, not again for
  // every font.
  bool library_failed = false;
  std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
  ~FontCache() {
    // FT_Done_Face needs a live library, and members are destroyed only after this body has run,
    // so the map has to be emptied by hand first.
    fonts.clear();
    if (library) FT_Done_FreeType(library);
  }
  FT_Library Library() {
    if (!library && !library_failed) {
      if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        library_failed = true;
        Log::Warning("fonts: FreeType could not start; text is measured with a stand-in");
      }
    }
    return library;
  }
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

std::optional<std::filesystem::path> FindFontFile(std::string_view name) {
  std::error_code ec;
  // A local .ttf wins over a local .otf, and both win over a system font. With the error_code
  // argument a path that cannot be read counts as no file instead of throwing.
  for (std::string_view ext : {".ttf", ".otf"}) {
    std::filesystem::path local = Resources::Root() / "Fonts" / (std::string(name) + std::string(ext));
    if (std::filesystem::is_regular_file(local, ec)) return local;
  }
  std::filesystem::path system = std::filesystem::path(kSystemFontFolder) / (std::string(name) + ".ttf");
  if (std::filesystem::is_regular_file(system, ec)) return system;
  return std::nullopt;
}

}  // namespace

struct Font::Face {
  FT_Face face = nullptr;
  float units_per_em = 2048;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

Font::Font(std::string name) : name_(std::move(name)) {}
Font::~Font() = default;

Font& Font::Get(std::string_view name) {
  // Done before the lookup, so the empty name and the default name share one cache entry.
  if (name.empty()) name = kDefaultFont;
  FontCache& cache = Cache();
  auto it = cache.fonts.find(name);
  if (it != cache.fonts.end()) return *it->second;

  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<Font> font(new Font(std::string(name)));
  FT_Library library = cache.Library();
  auto file = FindFontFile(name);
  if (!file) {
    Log::Warning("fonts: no font file for '" + std::string(name) + "'; text is measured with a stand-in");
  } else if (library) {
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library, file->string().c_str(), 0, &face->face) != 0 || face->face == nullptr) {
      face->face = nullptr;
      Log::Warning("fonts: cannot read " + file->string() + "; text is measured with a stand-in");
    } else {
      // A font without outlines can report 0 units; the fallback keeps the later divisions by
      // units_per_em valid.
      face->units_per_em = face->face->units_per_EM > 0 ? face->face->units_per_EM : 2048.0f;
      font->face_ = std::move(face);
    }
  }
  Font& ref = *font;
  // A font without a face is cached as well, so a missing file is searched for and warned about
  // once per name. The reference taken above stays good because the move passes on the pointer,
  // not the Font.
  cache.fonts.emplace(std::string(name), std::move(font));
  return ref;
}

Font& Font::Default(bool bold) { return Get(bold ? BoldName(kDefaultFont) : std::string(kDefaultFont)); }

std::string Font::BoldName(std::string_view name) {
  if (name.empty()) name = kDefaultFont;
  if (name.ends_with("-Bold")) return std::string(name);
  return std::string(name) + "-Bold";
}

bool Font::IsLoaded() const { return face_ && face_->face; }

bool Font::HasGlyph(char32_t cp) const { return IsLoaded() && FT_Get_Char_Index(face_->face, cp) != 0; }

float Font::Advance(char32_t cp, float size) const {
  if (!IsLoaded()) return cp == '\n' ? 0 : kStandInAdvance * size;
  auto it = advances_.find(cp);
  if (it == advances_.end()) {
    int units = 0;
    // A character the font lacks has index 0, the font's missing-glyph shape, so it still takes up
    // that shape's width. A failed load is cached as 0.
    FT_UInt index = FT_Get_Char_Index(face_->face, cp);
    // Unscaled metrics scale linearly with the size, so one lookup serves every size.
    if (FT_Load_Glyph(face_->face, index, FT_LOAD_NO_SCALE) == 0) units = static_cast<int>(face_->face->glyph->advance.x);
    it = advances_.emplace(cp, units).first;
  }
  return it->second * size / face_->units_per_em;
}

float Font::Kerning(char32_t left, char32_t right, float size) const {
  if (!IsLoaded() || !FT_HAS_KERNING(face_->face)) return 0;
  FT_Vector delta{0, 0};
  FT_UInt l = FT_Get_Char_Index(face_->face, left), r = FT_Get_Char_Index(face_->face, right);
  if (l == 0 || r == 0 || FT_Get_Kerning(face_->face, l, r, FT_KERNING_UNSCALED, &delta) != 0) return 0;
  return delta.x * size / face_->units_per_em;
}

float Font::MeasureWidth(std::u32string_view text, float size) const {
  float width = 0;
  // Kerning belongs to a pair, so n characters add n advances and n - 1 kernings.
  for (size_t i = 0; i < text.size(); ++i) {
    width += Advance(text[i], size);
    if (i + 1 < text.size()) width += Kerning(text[i], text[i + 1], size);
  }
  return width;
}

float Font::LineHeight(float size) const {
  if (!IsLoaded()) return 1.2f * size;
  return face_->face->height * size / face_->units_per_em;
}

float Font::Ascender(float size) const {
  if (!IsLoaded()) return 0.9f * size;
  return face_->face->ascender * size / face_->units_per_em;
}

// FreeType gives depths below the baseline as negative numbers, hence the minus sign.
float Font::Descender(float size) const {
  if (!IsLoaded()) return 0.3f * size;
  return -face_->face->descender * size / face_->units_per_em;
}

std::optional<Font::Glyph> Font::Rasterize(char32_t cp, int pixel_size) const {
  if (!IsLoaded() || pixel_size < 1 || pixel_size > 1024) return std::nullopt;
  FT_Face face = face_->face;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size)) != 0) return std::nullopt;
  if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph glyph;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // FreeType counts the scaled advance in 64ths of a pixel: 640 means 10 pixels.
  glyph.advance = slot->advance.x / 64.0f;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
  for (int row = 0; row < glyph.height; ++row) {
    // pitch is the byte step between rows and may be larger than the width, so rows are copied one
    // at a time into a tightly packed array.
    const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    for (int col = 0; col < glyph.width; ++col) glyph.coverage[static_cast<size_t>(row) * glyph.width + col] = src[col];
  }
  return glyph;
}

}  // namespace vx
