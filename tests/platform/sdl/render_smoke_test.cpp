#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/sdl/render_fixture.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/services/services.h"

namespace vx {
namespace {

// Both context kinds: the desktop's OpenGL 3.3 core and the phones' OpenGL ES 3.0.
class RenderSmokeTest : public test::RenderFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool UseGles() const override { return GetParam(); }
};

TEST_P(RenderSmokeTest, TheCameraLooksWhereItsTransformPoints) {
  Camera* camera = AddCamera({0, 5, -5}, {0, 0, 0});
  EXPECT_NEAR(Vec3::Dot(camera->transform().forward(), Vec3{0, -1, 1}.Normalized()), 1.0f, 1e-4);
}

TEST_P(RenderSmokeTest, ABallShowsItsColourWithAHighlightOnIt) {
  Camera* camera = AddCamera({0, 6, -4}, {0, 0, 0});
  const Color red{0.9f, 0.15f, 0.2f, 1};
  AddShape(MeshRenderer::Shape::Sphere, red, {0, 0.5f, 0});
  Frames(1);
  Image frame = Snapshot();
  ASSERT_EQ(frame.width, 300);
  ASSERT_EQ(frame.height, 400);
  // Off the highlight, on the ball's side: lit, so a shade of the colour, red leading clearly.
  const Vec3 side = camera->WorldToScreenPoint({-0.35f, 0.5f, 0});
  const Color under = PixelAt(frame, {side.x, side.y});
  EXPECT_GT(under.r, 0.5f) << test::Describe(under);
  EXPECT_LT(under.g, under.r * 0.5f) << test::Describe(under);
  EXPECT_LT(under.b, under.r * 0.5f) << test::Describe(under);
  // Its middle, where the light comes back to the camera, shines whiter than its side.
  const Vec3 middle = camera->WorldToScreenPoint({0, 0.5f, 0});
  const Color shine = PixelAt(frame, {middle.x, middle.y});
  EXPECT_GT(shine.g, under.g + 0.2f) << test::Describe(shine);
  EXPECT_GT(shine.b, under.b + 0.2f) << test::Describe(shine);
  // Beside the ball is the camera's background.
  const Color beside = PixelAt(frame, {5, 5});
  EXPECT_TRUE(test::Near(beside, camera->backgroundColor(), 0.02f)) << test::Describe(beside);
}

TEST_P(RenderSmokeTest, SurfacesShowTheirFrontAndHideTheirBack) {
  // An upward plane is seen from above and culled from below: the winding matches the camera.
  const Color green{0.2f, 0.8f, 0.3f, 1};
  AddShape(MeshRenderer::Shape::Plane, green, {0, 0, 0}, {4, 1, 4});
  Camera* camera = AddCamera({0, 5, -0.01f}, {0, 0, 0});
  Frames(1);
  Color from_above = PixelAt(Snapshot(), {150, 200});
  EXPECT_GT(from_above.g, 0.5f) << test::Describe(from_above);
  camera->transform().SetPosition({0, -5, -0.01f});
  camera->transform().SetRotation(Quat::Euler({-90, 0, 0}));
  Frames(1);
  Color from_below = PixelAt(Snapshot(), {150, 200});
  EXPECT_TRUE(test::Near(from_below, camera->backgroundColor(), 0.02f)) << test::Describe(from_below);
}

TEST_P(RenderSmokeTest, EachCameraDrawsInItsViewportInDepthOrder) {
  Camera* main = AddCamera({0, 6, -4}, {0, 0, 0});
  main->SetBackgroundColor({0, 0, 1, 1});
  Camera* inset = AddCamera({0, 6, -4}, {0, 0, 0});
  inset->gameObject().SetTag("Untagged");
  inset->SetRect({0.5f, 0.5f, 0.5f, 0.5f});
  inset->SetBackgroundColor({1, 1, 0, 1});
  inset->SetDepth(1);
  Frames(1);
  Image frame = Snapshot();
  EXPECT_TRUE(test::Near(PixelAt(frame, {10, 10}), {0, 0, 1, 1}, 0.02f));
  EXPECT_TRUE(test::Near(PixelAt(frame, {290, 390}), {1, 1, 0, 1}, 0.02f));
  // Drawn first, the inset would be covered by the main camera.
  inset->SetDepth(-1);
  Frames(1);
  EXPECT_TRUE(test::Near(PixelAt(Snapshot(), {290, 390}), {0, 0, 1, 1}, 0.02f));
}

TEST_P(RenderSmokeTest, CapturesWriteThePixelsOfAScreenRectangle) {
  AddCamera({0, 6, -4}, {0, 0, 0})->SetBackgroundColor({0, 1, 0, 1});
  Frames(1);
  const auto file = data_dir.path() / "shot.png";
  ASSERT_TRUE(engine->device().CaptureScreen(file, Rect{10.7f, 20.2f, 100.9f, 50.5f}));
  auto image = Image::LoadPng(file);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 100);  // whole pixels, rounded toward zero
  EXPECT_EQ(image->height, 50);
  EXPECT_EQ(image->PixelAt(3, 3), 0x00FF00FFu);
  EXPECT_EQ(device->captures().size(), 1u);
  // A rectangle outside the screen gives no file.
  EXPECT_FALSE(engine->device().CaptureScreen(data_dir.path() / "none.png", Rect{400, 500, 10, 10}));
  EXPECT_FALSE(std::filesystem::exists(data_dir.path() / "none.png"));
}

TEST_P(RenderSmokeTest, TheFrameFollowsTheScreenSize) {
  AddCamera({0, 6, -4}, {0, 0, 0});
  engine->System<Input>().FeedScreen(200, 120);
  Frames(1);
  Image frame = Snapshot();
  EXPECT_EQ(frame.width, 200);
  EXPECT_EQ(frame.height, 120);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderSmokeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Gles3") : std::string("Gl33Core"); });

}  // namespace
}  // namespace vx
