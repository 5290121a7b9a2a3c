#include <gtest/gtest.h>

#include "platform/codec/image.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "platform/sdl/render_fixture.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/render_texture_view.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace vx {
namespace {

// The interface over the 3D view, on a 300 x 400 screen with a canvas of the same size.
class UiRenderTest : public test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;  // no device: skipped, or failed in CI
    AddCamera({0, 6, -4}, {0, 0, 0})->SetBackgroundColor({0, 0, 0, 1});
  }
  Rect RectOf(std::string_view path) {
    GameObject* o = engine->System<UiSystem>().FindElement(path);
    return o ? engine->System<UiSystem>().ScreenRectOf(*o) : Rect{};
  }
  static std::string Canvas(std::string_view children) {
    return std::string(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [300, 400]}], "children": [)") +
           std::string(children) + "]}]}";
  }
};

TEST_F(UiRenderTest, ImagesDrawTheirColourInTheirRectangle) {
  Load(Canvas(R"({"name": "Box", "components": [{"type": "RectTransform", "sizeDelta": [100, 60]},
                   {"type": "Image", "color": [0, 1, 0, 1]}]})"));
  Frames(1);
  Image frame = Snapshot();
  // A 100 x 60 box centred on (150, 200) spans x 100 to 200 and y 170 to 230, so the first sample
  // is its centre and y = 240 is 10 pixels past its edge.
  EXPECT_TRUE(test::Near(PixelAt(frame, {150, 200}), {0, 1, 0, 1}, 0.02f));
  EXPECT_TRUE(test::Near(PixelAt(frame, {150, 240}), {0, 0, 0, 1}, 0.02f));  // above it
}

TEST_F(UiRenderTest, TextDrawsGlyphsInsideItsBox) {
  Load(Canvas(R"({"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [280, 80]},
                   {"type": "Text", "text": "Hello <b>world</b>", "fontSize": 40, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]})"));
  Frames(1);
  Image frame = Snapshot();
  const Rect box = RectOf("Label");
  // White text on black lets the red channel alone tell strokes from background. Faint edge pixels
  // below 0.5 count neither as lit nor as outside.
  int lit = 0, outside = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const Color c = PixelAt(frame, {static_cast<float>(x), static_cast<float>(y)});
      if (c.r < 0.5f) continue;
      if (box.Contains({static_cast<float>(x), static_cast<float>(y)})) ++lit;
      else ++outside;
    }
  EXPECT_GT(lit, 300);  // the strokes of eleven letters at 40 px
  EXPECT_EQ(outside, 0);
}

// Texts whose glyphs need more than the glyph atlas's first height (twenty sizes of ten letters,
// some 450,000 pixels of glyphs against 1024 x 256): the atlas grows while the first frame is
// built, and that frame already shows every glyph as the next one does.
TEST_F(UiRenderTest, TextsOutgrowingTheGlyphAtlasShowWholeInTheirFirstFrame) {
  std::string labels;
  for (int i = 0; i < 20; ++i) {
    if (i > 0) labels += ",";
    labels += R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [0, )" +
              std::to_string(-180 + i * 18) + R"(], "sizeDelta": [300, 120]},
                {"type": "Text", "text": "ABCDEFGHKM", "fontSize": )" + std::to_string(40 + 3 * i) +
              R"(, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]})";
  }
  Load(Canvas(labels));
  Frames(1);
  const Image first = Snapshot();
  Frames(1);
  const Image second = Snapshot();
  int lit = 0;
  for (size_t i = 0; i < second.pixels.size(); i += 4) lit += second.pixels[i] > 128;
  EXPECT_GT(lit, 5000);
  EXPECT_TRUE(first.pixels == second.pixels) << "the first frame drew glyphs from an emptied atlas";
}

TEST_F(UiRenderTest, SpritesComeFromTheGeneratedArt) {
  Load(Canvas(R"({"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [128, 128]},
                   {"type": "Image", "sprite": "Sprites/Info"}]})"));
  Frames(1);
  Image frame = Snapshot();
  // The information sign: blue disc, white letter in the middle.
  const Color disc = PixelAt(frame, {150 - 40, 200});
  // The sample 40 pixels left of the centre is inside the icon, which reaches 64 pixels to each
  // side, but clear of the letter. The limits ask for a clearly blue shade, not an exact one.
  EXPECT_GT(disc.b, 0.6f) << test::Describe(disc);
  EXPECT_LT(disc.r, 0.4f) << test::Describe(disc);
  EXPECT_TRUE(test::Near(PixelAt(frame, {150, 200 - 10}), {1, 1, 1, 1}, 0.05f));
}

TEST_F(UiRenderTest, SlicedPanelsKeepTheirRoundCorners) {
  Load(Canvas(R"({"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [260, 120]},
                   {"type": "Image", "sprite": "Sprites/UI/PanelFlat", "color": [1, 0.5, 0, 1]}]})"));
  Frames(1);
  Image frame = Snapshot();
  // A 260 x 120 panel centred on the screen starts at (20, 140). The samples below are then (21,
  // 141) in the corner, (22, 200) on the left edge, the centre, and (60, 143) just inside the long
  // edge.
  const Rect r = RectOf("Panel");
  // The rounded corner leaves its very corner empty, the edge's middle and the centre are filled.
  EXPECT_TRUE(test::Near(PixelAt(frame, {r.x + 1, r.y + 1}), {0, 0, 0, 1}, 0.05f));
  EXPECT_TRUE(test::Near(PixelAt(frame, {r.x + 2, r.y + r.height / 2}), {1, 0.5f, 0, 1}, 0.05f));
  EXPECT_TRUE(test::Near(PixelAt(frame, r.Center()), {1, 0.5f, 0, 1}, 0.05f));
  // Stretched instead of sliced, the corner would have grown far past 30 units.
  EXPECT_TRUE(test::Near(PixelAt(frame, {r.x + 40, r.y + 3}), {1, 0.5f, 0, 1}, 0.05f));
}

TEST_F(UiRenderTest, PicturesNotDrawnForAWhileLeaveTheGpuAndComeBackWhenShown) {
  Load(Canvas(R"({"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [128, 128]},
                   {"type": "Image", "sprite": "Sprites/Info"}]})"));
  Frames(1);
  // Held by reference, so the later checks see the cache as the renderer changes it while frames
  // go by.
  const GlTextureCache& textures = device->screen().renderer().textures();
  EXPECT_EQ(textures.residentResources(), 1u);
  // The pointer is taken while the icon is active and used again to switch it back on, so the test
  // needs no lookup of an inactive element.
  GameObject* icon = engine->System<UiSystem>().FindElement("Icon");
  ASSERT_NE(icon, nullptr);
  icon->SetActive(false);
  // Stops 5 frames short of the idle limit. The 10 frames after the next check bring the pause to
  // kIdleFrames + 5, which is past it.
  Frames(static_cast<int>(GlTextureCache::kIdleFrames) - 5);
  EXPECT_EQ(textures.residentResources(), 1u) << "a short pause keeps it";
  Frames(10);
  EXPECT_EQ(textures.residentResources(), 0u);
  icon->SetActive(true);
  // A single frame has to be enough to make the picture resident again and draw it, with no blank
  // frame in between.
  Frames(1);
  EXPECT_EQ(textures.residentResources(), 1u);
  const Color disc = PixelAt(Snapshot(), {150 - 40, 200});
  EXPECT_GT(disc.b, 0.6f) << "drawn again from the file: " << test::Describe(disc);
}

// A picture drawn at a quarter of its size goes up without the levels that size never samples,
// looks the same, and comes back at full size when drawn large.
TEST_F(UiRenderTest, PicturesGoUpAtTheSizeDrawnAndComeBackSharpWhenDrawnLarger) {
  Load(Canvas(R"({"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [64, 64]},
                   {"type": "Image", "sprite": "Sprites/Info"}]})"));
  Frames(1);
  const GlTextureCache& textures = device->screen().renderer().textures();
  const GlTextureCache::Entry* small = textures.Peek("Sprites/Info", GlTextureCache::Wrap::Clamp);
  ASSERT_NE(small, nullptr);
  const int width = small->width;
  EXPECT_GE(width, 256) << "the picture is drawn at a quarter of its size or less";
  EXPECT_EQ(small->skipped, 2);
  const Color disc = PixelAt(Snapshot(), {150 - 20, 200});
  EXPECT_GT(disc.b, 0.6f) << test::Describe(disc);
  engine->System<UiSystem>().FindElement("Icon")->GetComponent<RectTransform>()->SetSizeDelta(
      {static_cast<float>(width), static_cast<float>(width)});
  Frames(1);
  EXPECT_EQ(textures.Peek("Sprites/Info", GlTextureCache::Wrap::Clamp)->skipped, 0);
  EXPECT_EQ(textures.Peek("Sprites/Info", GlTextureCache::Wrap::Clamp)->width, width) << "sizes stay the picture's own";
  EXPECT_TRUE(test::Near(PixelAt(Snapshot(), {150, 200 - 10}), {1, 1, 1, 1}, 0.05f)) << "the letter, sharp";
}

// Large interface pictures go up in S3TC blocks where the context takes them, and keep their
// colours: the backdrop's mean colour on screen is the picture file's.
TEST_F(UiRenderTest, LargePicturesAreCompressedAndKeepTheirColours) {
  Load(Canvas(R"({"name": "Backdrop", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                   {"type": "Image", "sprite": "Sprites/UI/Background"}]})"));
  Frames(1);
  const GlTextureCache& textures = device->screen().renderer().textures();
  const GlTextureCache::Entry* entry = textures.Peek("Sprites/UI/Background", GlTextureCache::Wrap::Clamp);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->compressed, textures.compression());
  auto file = Resources::Locate("Sprites/UI/Background", ".png");
  ASSERT_TRUE(file.has_value());
  const std::optional<Image> picture = Image::LoadPng(*file);
  ASSERT_TRUE(picture.has_value());
  auto mean = [](const Image& image) {
    double sum[3] = {0, 0, 0};
    for (size_t i = 0; i < image.pixels.size(); i += 4)
      for (int c = 0; c < 3; ++c) sum[c] += image.pixels[i + c];
    const double n = static_cast<double>(image.pixels.size() / 4) * 255;
    return Color{static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n), 1};
  };
  const Color drawn = mean(Snapshot()), expected = mean(*picture);
  EXPECT_TRUE(test::Near(drawn, expected, 0.03f)) << test::Describe(drawn) << " vs " << test::Describe(expected);
}

// After a scene change, pictures the new scene does not draw leave the GPU within a second, not
// after the ten seconds a picture idle in the same scene is kept.
TEST_F(UiRenderTest, AfterASceneChangeTheOldScenesPicturesGoSoon) {
  GlTextureCache cache(device->screen().renderer().gl());
  auto draw = [&](std::string_view path) { cache.Resource(path, GlTextureCache::Wrap::Clamp); };
  for (int i = 0; i < 5; ++i) {
    draw("Sprites/Info");
    draw("Sprites/UI/Circle");
    cache.Sweep(1);
  }
  for (std::uint64_t i = 0; i < GlTextureCache::kSceneSettleFrames + 2; ++i) {
    draw("Sprites/UI/Circle");
    cache.Sweep(2);
  }
  EXPECT_EQ(cache.Peek("Sprites/Info", GlTextureCache::Wrap::Clamp), nullptr);
  EXPECT_NE(cache.Peek("Sprites/UI/Circle", GlTextureCache::Wrap::Clamp), nullptr);
}

TEST(GlTextureCacheTest, HalvingRoundsDownAndAveragesEachSquare) {
  Image image = Image::Filled(3, 2, 0);
  const std::uint8_t values[6] = {0, 100, 250, 40, 60, 250};  // the right column falls off
  for (int i = 0; i < 6; ++i) image.pixels[static_cast<size_t>(i) * 4] = values[i];
  const Image half = GlTextureCache::Halved(image);
  ASSERT_EQ(half.width, 1);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.pixels[0], 50);  // (0 + 100 + 40 + 60) / 4
}

TEST_F(UiRenderTest, FilledImagesShowOnlyTheirPart) {
  Load(Canvas(R"({"name": "Gauge", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
                   {"type": "Image", "color": [1, 0, 0, 1], "fillMethod": "Horizontal", "fillAmount": 0.25}]})"));
  // The image's "type" field shares its name with the data files' component key: set it here.
  engine->Find("Gauge")->GetComponent<UiImage>()->SetType(UiImage::Type::Filled);
  Frames(1);
  Image frame = Snapshot();
  const Rect r = RectOf("Gauge");
  // A quarter of 200 is 50 pixels, filled from the left. The sample at 20 is in the filled part
  // and the one at 100 is beyond it; 20 up is the middle of the 40 pixel height.
  EXPECT_TRUE(test::Near(PixelAt(frame, {r.x + 20, r.y + 20}), {1, 0, 0, 1}, 0.02f));
  EXPECT_TRUE(test::Near(PixelAt(frame, {r.x + 100, r.y + 20}), {0, 0, 0, 1}, 0.02f));
}

TEST_F(UiRenderTest, ACameraRenderedIntoATextureShowsInARawImage) {
  // The small table view: a second camera looks at a yellow floor and renders into "TableView".
  AddShape(MeshRenderer::Shape::Plane, {1, 0.9f, 0.1f, 1}, {0, 0, 100}, {50, 1, 50});
  // The view camera hangs 10 units above the floor and is turned 90 degrees to look straight down.
  // The floor lies around z = 100, far from the origin that the main camera looks at, so yellow in
  // the middle of the screen has to come through the texture.
  Load(R"({"objects": [
    {"name": "ViewCamera", "position": [0, 10, 100], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "targetTexture": "TableView", "targetTextureSize": [64, 64], "depth": -5}]},
    {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [300, 400]}], "children": [
      {"name": "View", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "RawImage"},
                                      {"type": "RenderTextureView", "renderTexture": "TableView", "size": [64, 64]}]}]}]})");
  Frames(2);
  Image frame = Snapshot();
  // This is the centre of the 100 x 100 view. The limits tell the floor's (1, 0.9, 0.1) from the
  // black background and leave room for shading.
  const Color shown = PixelAt(frame, {150, 200});
  EXPECT_GT(shown.r, 0.6f) << test::Describe(shown);
  EXPECT_GT(shown.g, 0.5f) << test::Describe(shown);
  EXPECT_LT(shown.b, 0.3f) << test::Describe(shown);
  // The render texture holds the pixels too, and the image's picture follows them.
  auto* view = engine->Find("View")->GetComponent<RenderTextureView>();
  // Stops here on null, since the next line dereferences the texture. Its size is 64 x 64 pixels
  // of four components, 16384 in all.
  ASSERT_NE(view->renderTexture(), nullptr);
  EXPECT_EQ(view->renderTexture()->pixels().size(), 64u * 64u * 4u);
  EXPECT_TRUE(engine->Find("View")->GetComponent<RawImage>()->HasPicture());
}

}  // namespace
}  // namespace vx
