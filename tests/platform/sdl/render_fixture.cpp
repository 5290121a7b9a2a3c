/*
 * Builds an engine on an offscreen device for rendering tests and reads back what it draws. A test
 * adds cameras and shapes or loads a JSON scene, runs frames, then takes a snapshot and compares
 * pixels. Screen points count from the bottom left while image rows count from the top, and
 * PixelAt converts between them.
 */
#include "platform/sdl/render_fixture.h"

#include <cmath>
#include <sstream>

#include "platform/audio/audio_components.h"
#include "platform/core/scene_loader.h"
#include "platform/input/input.h"
#include "platform/motion/motion_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"
#include "platform/ui/ui_components.h"
#include "support/device_required.h"

namespace vx::test {

void RenderFixture::SetUp() {
  std::string error;
  device = HeadlessRenderDevice::Create(UseGles(), error);
  if (!device) VX_DEVICE_MISSING("no offscreen GL context on this machine: " + error);
  AppFolders::Configure(data_dir.path());
  engine = std::make_unique<Engine>();
  engine->SetDevice(device.get());
  engine->System<Input>().FeedScreen(300, 400);
  device->Attach(*engine);
  // Load builds components through this registry, so the types must be registered before a test
  // calls it.
  RegisterRenderComponents(engine->registry());
  RegisterUiComponents(engine->registry());
  RegisterPhysicsComponents(engine->registry());
  RegisterMotionComponents(engine->registry());
  RegisterAudioComponents(engine->registry());
}

void RenderFixture::Load(std::string_view json) {
  auto result = SceneLoader(*engine).Build(json, "Test");
  ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
  // Waking waits until the whole document is built, so objects can find one another when they
  // wake.
  for (GameObject* root : result.roots) engine->Wake(root);
}

void RenderFixture::TearDown() {
  engine.reset();
  device.reset();
  // The folder setting is shared by the whole process; clearing it keeps this test's temporary
  // folder from reaching the next test.
  AppFolders::Configure(std::nullopt);
}

void RenderFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine->RunFrame(HeadlessDevice::kFrameSeconds);
}

Camera* RenderFixture::AddCamera(Vec3 position, Vec3 target, float fov) {
  GameObject* o = engine->CreateObject("Main Camera");
  o->SetTag(std::string(Camera::kMainCameraTag));
  o->transform().SetPosition(position);
  // Look at the target: forward is +z, so turn +z onto the direction.
  const Vec3 dir = (target - position).Normalized();
  // From {0, 5, -5} to the origin the direction is about {0, -0.71, 0.71}: yaw is 0 and pitch is
  // 45, since a positive pitch looks down. The clamp keeps rounding just past 1 from making asin
  // return NaN.
  const float yaw = std::atan2(dir.x, dir.z) * kRadToDeg;
  const float pitch = -std::asin(Clamp(dir.y, -1, 1)) * kRadToDeg;
  o->transform().SetRotation(Quat::Euler({pitch, yaw, 0}));
  auto* camera = o->AddComponent<Camera>();
  camera->SetFieldOfView(fov);
  camera->SetBackgroundColor({0.1f, 0.1f, 0.1f, 1});
  return camera;
}

MeshRenderer* RenderFixture::AddShape(MeshRenderer::Shape shape, Color color, Vec3 position, Vec3 scale) {
  GameObject* o = engine->CreateObject("Shape");
  o->transform().SetPosition(position);
  o->transform().SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->shape = shape;
  // Every shape gets its own material, so changing one leaves the others alone.
  auto material = std::make_shared<Material>();
  material->color = color;
  material->transparent = color.a < 1;
  r->SetMaterial(material);
  return r;
}

Image RenderFixture::Snapshot() {
  auto image = device->screen().Snapshot(*engine);
  EXPECT_TRUE(image.has_value());
  // A failed capture is recorded and gives an empty image, so the test goes on; check the size
  // before reading pixels.
  return image.value_or(Image{});
}

Color RenderFixture::PixelAt(const Image& image, Vec2 p) {
  // In an image 400 high, y = 5 reads row 400 - 1 - 5 = 394. Fractions are cut off, and y must
  // stay below the height.
  const int x = static_cast<int>(p.x), y = image.height - 1 - static_cast<int>(p.y);
  // Red is in the top byte and alpha in the lowest: 0x00FF00FF is opaque green.
  const std::uint32_t v = image.PixelAt(x, y);
  return Color::Bytes(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                      static_cast<int>(v & 255));
}

bool Near(const Color& a, const Color& b, float tolerance) {
  // Alpha takes no part, and a difference equal to the tolerance still passes.
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

std::string Describe(const Color& c) {
  std::ostringstream s;
  s << "rgb(" << std::lround(c.r * 255) << ", " << std::lround(c.g * 255) << ", " << std::lround(c.b * 255) << ")";
  return s.str();
}

}  // namespace vx::test
