#include "menus/episode_palette.h"

#include <iterator>

#include "menus/episode_item_wrapper.h"
#include "menus/level_item_wrapper.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_image.h"

namespace vx {

namespace {
constexpr Color B(int r, int g, int b) { return Color::Bytes(r, g, b); }
// Felt dark enough for every ball colour and its mark to stand out; wood and backdrop to match.
const EpisodePalette kPalettes[] = {
    // 1: the club room, green baize and walnut.
    {B(0x1E, 0x7A, 0x3C), B(0x6E, 0x44, 0x24), B(0x2A, 0x2D, 0x33), B(0x14, 0x17, 0x1C), B(0xFF, 0xF8, 0xEE),
     B(0x2E, 0x9A, 0x55), B(0x1C, 0x4D, 0x36), B(0x17, 0x5A, 0x2F)},
    // 2: the harbour, deep ocean cloth and pale oak.
    {B(0x1D, 0x4E, 0x6E), B(0xA0, 0x72, 0x42), B(0x1E, 0x2A, 0x36), B(0x0E, 0x1A, 0x2A), B(0xEE, 0xF4, 0xFF),
     B(0x2F, 0x7C, 0xB0), B(0x16, 0x3A, 0x5C), B(0x1A, 0x4A, 0x6E)},
    // 3: the lounge, plum velvet and cherry.
    {B(0x5A, 0x2A, 0x55), B(0x5A, 0x26, 0x1A), B(0x2E, 0x22, 0x2E), B(0x1E, 0x10, 0x1C), B(0xFF, 0xEE, 0xE4),
     B(0x8C, 0x4A, 0x84), B(0x40, 0x22, 0x44), B(0x5E, 0x2A, 0x58)},
    // 4: the grand hall, slate cloth and gilded rails.
    {B(0x33, 0x3D, 0x4A), B(0xB0, 0x8A, 0x3E), B(0x22, 0x24, 0x28), B(0x0C, 0x0E, 0x12), B(0xFF, 0xF4, 0xDC),
     B(0x5C, 0x6B, 0x80), B(0x2C, 0x33, 0x3E), B(0x3A, 0x44, 0x52)},
};

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

const EpisodePalette& EpisodePalette::ForEpisode(int episode) {
  const int n = static_cast<int>(std::size(kPalettes));
  const int i = ((episode - 1) % n + n) % n;
  return kPalettes[i];
}

Color EpisodePalette::LevelFace() const { return Mix(Color::White(), tile, 0.16f); }

void EpisodePalette::PaintEpisodeEntry(EpisodeItemWrapper& entry) const { entry.SetBaseColor(tile); }

void EpisodePalette::PaintLevelEntry(LevelItemWrapper& entry) const {
  if (UiImage* face = entry.background()) face->SetColor(LevelFace());
  if (Text* number = entry.text()) number->SetColor(ink);
}

void EpisodePalette::PaintBackdrop(UiImage* backdrop) const {
  if (backdrop != nullptr) backdrop->SetColor(menuTint);
}

}  // namespace vx
