/*
 * Tests how a camera turns its rectangle, field of view and pose into screen pixels, world points
 * and rays, and how cameras are chosen and given textures to draw into. The screen size reaches
 * the camera through Input::FeedScreen, so tests that measure pixels on the screen feed it first.
 * Projection is checked against geometry worked out here and by going from pixel to world and
 * back; one test closes the loop by casting the camera's rays into the physics world.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/scene_loader.h"
#include "platform/input/input.h"
#include "platform/physics/physics_test_support.h"
#include "platform/render/render_components.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_library.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

class CameraTest : public test::EngineFixture {
 protected:
  Camera* MakeCamera(const char* name, Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    GameObject* o = engine.CreateObject(name);
    o->SetTag(tag);
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraTest, TheViewportRectangleMapsScreenPointsCorrectly) {
  engine.System<Input>().FeedScreen(800, 600);
  struct Case {
    const char* name;
    Rect rect;
    Rect pixels;  // expected pixel rectangle
  };
  // In the last case x starts at 0.75 * 800 = 600 and a width of 400 would end at 1000, so 200
  // remain; y starts at 300, and a height of 450 is cut to 300.
  const Case cases[] = {
      {"whole screen", {0, 0, 1, 1}, {0, 0, 800, 600}},
      {"right half", {0.5f, 0, 0.5f, 1}, {400, 0, 400, 600}},
      {"bottom left quarter", {0, 0, 0.5f, 0.5f}, {0, 0, 400, 300}},
      {"partly off the screen: clipped", {0.75f, 0.5f, 0.5f, 0.75f}, {600, 300, 200, 300}},
  };
  Camera* camera = MakeCamera("Camera", {1, 2, 3}, {20, 30, 0});
  camera->SetFieldOfView(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->SetRect(c.rect);
    Rect px = camera->pixelRect();
    EXPECT_EQ(px, c.pixels);
    EXPECT_FLOAT_EQ(camera->aspect(), c.pixels.width / c.pixels.height);

    const Transform& t = camera->transform();
    Vec3 ahead = t.position() + t.forward() * 10;
    Vec3 s = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, px.x + px.width / 2, 1e-2f) << "the view's axis meets the middle of the rectangle";
    EXPECT_NEAR(s.y, px.y + px.height / 2, 1e-2f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);

    // The top-right corner of the frustum at distance 10 lands on the rectangle's top-right pixel.
    float tan_half = std::tan(25 * kDegToRad);
    // The field of view of 50 is the full vertical angle, hence 25 above. At distance 10 the half
    // height is 10 * tan(25 degrees) = 4.66, and the half width is that times the aspect, 6.22 for
    // the whole screen.
    Vec3 corner = ahead + t.up() * (10 * tan_half) + t.right() * (10 * tan_half * camera->aspect());
    Vec3 sc = camera->WorldToScreenPoint(corner);
    EXPECT_NEAR(sc.x, px.x + px.width, 1e-2f);
    EXPECT_NEAR(sc.y, px.y + px.height, 1e-2f);

    for (Vec2 pixel : {Vec2{px.x + 10, px.y + 20}, Vec2{px.x + px.width * 0.7f, px.y + px.height * 0.4f}}) {
      Vec3 world = camera->ScreenToWorldPoint({pixel.x, pixel.y, 7});
      Vec3 back = camera->WorldToScreenPoint(world);
      EXPECT_NEAR(back.x, pixel.x, 1e-2f);
      EXPECT_NEAR(back.y, pixel.y, 1e-2f);
      Ray ray = camera->ScreenPointToRay(pixel);
      // An off-centre pixel's ray starts farther from the camera than the near distance itself, so
      // the bound is twice that distance rather than an exact match.
      EXPECT_NEAR(Vec3::Distance(ray.origin, t.position()), 0.0f, camera->nearClipPlane() * 2)
          << "the ray starts on the near plane";
      // Projecting the world point onto the ray gives the nearest point on it; the two coincide
      // only if the point lies on the ray. This takes the direction to have length 1.
      Vec3 along = ray.origin + ray.direction * Vec3::Dot(world - ray.origin, ray.direction);
      ExpectNear(along, world, 1e-3f, "the ray passes through the point seen at that pixel");
    }
  }
}

TEST_F(CameraTest, ARayFromTheCameraThroughTheScreenPointOfABallHitsThatBall) {
  engine.System<Input>().FeedScreen(768, 1024);
  test::MakeFloor(engine);
  std::vector<GameObject*> balls;
  for (int i = 0; i < 5; ++i) balls.push_back(test::MakeBall(engine, {-4.0f + 2 * i, 0.3f, -2.0f * i}, 0.3f, true));
  for (Rect rect : {Rect{0, 0, 1, 1}, Rect{0.25f, 0.1f, 0.5f, 0.6f}}) {
    Camera* camera = MakeCamera("Camera", {0, 12, 6}, {55, 180, 0});
    camera->SetRect(rect);
    for (GameObject* ball : balls) {
      Vec3 s = camera->WorldToScreenPoint(ball->transform().position());
      ASSERT_TRUE(camera->pixelRect().Contains({s.x, s.y})) << "the ball is in view";
      auto hit = engine.System<PhysicsWorld>().Raycast(camera->ScreenPointToRay({s.x, s.y}), 100);
      ASSERT_TRUE(hit);
      EXPECT_EQ(hit->gameObject, ball);
    }
    engine.DestroyImmediate(&camera->gameObject());
  }
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* ui = MakeCamera("UI", {}, {}, "UICamera");
  ui->SetDepth(5);
  Camera* second = MakeCamera("Second", {}, {});
  second->SetDepth(2);
  Camera* first = MakeCamera("First", {}, {});
  first->SetDepth(-1);
  EXPECT_EQ(Camera::Main(), first) << "of two main cameras, the lowest depth";
  // Creation order was ui, second, first, so this order can only come from depth; the tag doesn't
  // filter this list.
  EXPECT_EQ(Camera::AllCameras(engine), (std::vector<Camera*>{first, second, ui}));
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  engine.Destroy(&second->gameObject());
  // The UI camera is still enabled, but its tag keeps it from being chosen.
  EXPECT_EQ(Camera::Main(), nullptr) << "a camera being destroyed is gone";
  {
    Engine other;  // cameras of another engine are not this one's
    EXPECT_EQ(Camera::Main(other), nullptr);
  }
}

TEST_F(CameraTest, ACameraRendersIntoANamedTextureOfItsOwnSize) {
  // The scene text names its component by a type string, so the registry is filled before Build
  // runs.
  RegisterRenderComponents(engine.registry());
  auto result = SceneLoader(engine).Build(R"({"objects": [{"name": "TableView", "components": [{"type": "Camera",
    "fieldOfView": 40, "depth": 1, "rect": [0, 0, 1, 1], "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1],
    "targetTexture": "TableView", "targetTextureSize": [320, 200]}]}]})", "Scenes/Camera");
  ASSERT_TRUE(result.ok);
  engine.ResumeAwake();
  engine.Wake(result.roots.front());
  Camera* camera = result.roots.front()->GetComponent<Camera>();
  ASSERT_NE(camera->targetTexture(), nullptr);
  EXPECT_EQ(camera->targetTexture(), engine.System<RenderTextureLibrary>().Find("TableView"))
      << "the picture that shows it finds it by name";
  EXPECT_EQ(camera->pixelRect(), (Rect{0, 0, 320, 200})) << "sized by its texture, not the screen";
  EXPECT_FLOAT_EQ(camera->aspect(), 1.6f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 40);

  RenderTexture& texture = *camera->targetTexture();
  // A 320 by 200 texture takes 4 bytes a pixel, 256000 in all, so 10 bytes are refused; the
  // accepted upload below has to raise the version.
  EXPECT_FALSE(texture.SetPixels(std::vector<std::uint8_t>(10)));
  auto version = texture.version();
  EXPECT_TRUE(texture.SetPixels(std::vector<std::uint8_t>(320 * 200 * 4, 7)));
  EXPECT_GT(texture.version(), version);
}

TEST_F(CameraTest, TheAspectFollowsTheScreen) {
  Camera* camera = MakeCamera("Camera", {}, {});
  // The camera exists before this size is fed, so its aspect must follow the current screen and
  // not be fixed at creation.
  engine.System<Input>().FeedScreen(1000, 500);
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  engine.System<Input>().FeedScreen(500, 1000);
  EXPECT_FLOAT_EQ(camera->aspect(), 0.5f);
}

}  // namespace
}  // namespace vx
