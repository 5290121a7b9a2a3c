// The balls' shadows on a real table, drawn offscreen at 768 x 1024 and compared with the
// shadow a ball must throw: an ellipse pushed along the light (as wide as the ball across it, and
// stretched along it), darker inside, no darker beyond its soft edge, and the same whatever way
// the ball has turned. Balls close together, and balls against a rail.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/offscreen_game.h"
#include "flow/settings.h"
#include "platform/codec/image.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "support/closed_port.h"
#include "support/device_required.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

constexpr float kFelt = 2.0f;     // the table's top

class BallShadowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings settings = Settings::Current();
    settings.game_server_url = closed_port.Root() + "/vdx/";
    settings.config_host = closed_port.Root();
    Settings::SetForTesting(settings);
    std::string error;
    if (!game.Start(data_dir.path(), error)) VX_DEVICE_MISSING("no offscreen GL context on this machine: " + error);
    // The second table: as plain as the first, without the first level's help and tutorial hand.
    Run("advance 8");
    Run("unlock 10102");
    Run("level 10102");
    Run("advance 3");
    Run("hud hide");  // the table alone
    Run("advance 0.2");
    engine().time().SetTimeScale(0);  // nothing moves between the pictures
  }
  void TearDown() override { Settings::ResetForTesting(); }
  Engine& engine() { return game.engine(); }
  nlohmann::json Run(const std::string& line) {
    auto answer = nlohmann::json::parse(game.Execute(line), nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << line << " -> " << answer.dump();
    return answer;
  }
  Image Shot(const std::string& name) {
    const std::filesystem::path file = shots.path() / (name + ".png");
    Run("screenshot " + file.string());
    if (const char* keep = std::getenv("VENDRIX_KEEP_SHOTS")) std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"), std::filesystem::copy_options::overwrite_existing);
    auto image = Image::LoadPng(file);
    EXPECT_TRUE(image.has_value());
    return image.value_or(Image{});
  }
  GameObject* AddBall(Vec3 centre, Vec3 turn, float radius) {
    GameObject* o = engine().CreateObject("ShadowBall");
    o->transform().SetPosition(centre);
    o->transform().SetRotation(Quat::Euler(turn));
    o->transform().SetLocalScale({2 * radius, 2 * radius, 2 * radius});
    auto* r = o->AddComponent<MeshRenderer>();
    r->shape = MeshRenderer::Shape::Sphere;
    r->materialPath = "Materials/Ball-Red";
    r->castShadows = true;
    return o;
  }
  // The light as the renderer takes it: the first light's forward, no flatter than 0.35 down.
  Vec3 LightDirection() {
    Vec3 l{0, -1, 0};
    for (Light* light : engine().FindObjectsOfType<Light>())
      if (light->enabled()) {
        l = light->transform().forward().Normalized();
        break;
      }
    if (l.y > -0.35f) {
      const float flat = std::sqrt(l.x * l.x + l.z * l.z);
      const float k = flat > 0 ? std::sqrt(1 - 0.35f * 0.35f) / flat : 0;
      l = {l.x * k, -0.35f, l.z * k};
    }
    return l;
  }
  static float Luma(const Image& image, Vec2 p) {
    const int x = static_cast<int>(p.x), y = image.height - 1 - static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return -1;
    const std::uint32_t v = image.PixelAt(x, y);
    return 0.299f * static_cast<float>(v >> 24) + 0.587f * static_cast<float>((v >> 16) & 255) +
           0.114f * static_cast<float>((v >> 8) & 255);
  }

  // Where a point of the felt lies from a ball's shadow: < 1 inside the ellipse the ball must
  // throw, > 1 outside it (the ellipse's own measure).
  struct Expected {
    Vec2 centre, along;  // on the felt (x, z); `along` the light's way there, unit
    float major, minor;
    float Measure(Vec2 p) const {
      const Vec2 d{p.x - centre.x, p.y - centre.y};
      const float u = d.x * along.x + d.y * along.y, v = -d.x * along.y + d.y * along.x;
      return std::sqrt((u * u) / (major * major) + (v * v) / (minor * minor));
    }
  };
  Expected ShadowOf(Vec3 centre, Vec3 light, float radius) {
    const float down = -light.y, h = centre.y - kFelt;
    const float flat = std::sqrt(light.x * light.x + light.z * light.z);
    Expected e;
    e.centre = {centre.x + light.x * h / down, centre.z + light.z * h / down};
    e.along = flat > 0 ? Vec2{light.x / flat, light.z / flat} : Vec2{1, 0};
    e.minor = radius;
    e.major = radius / down;
    return e;
  }

  test::TempDir data_dir, shots;
  test::ClosedPort closed_port;
  OffscreenGame game;
};

TEST_F(BallShadowsTest, ShadowsAreSoftEllipsesAlongTheLightForBallsTogetherAndByTheRailAtAnyTurnAndSize) {
  Camera* camera = Camera::Main(engine());
  ASSERT_NE(camera, nullptr);
  const Vec3 light = LightDirection();
  Run("frames 2");
  const Image bare = Shot("felt-bare");
  // The game's balls (0.25) and bigger ones.
  for (float radius : {0.25f, 0.4f}) {
    SCOPED_TRACE(radius);
    const float y = kFelt + radius, d = 2 * radius;
    // Three balls touching, two against the left rail, one further off alone.
    const std::vector<Vec3> centres = {{-1.0f, y, -5}, {-1.0f + d, y, -5}, {-1.0f + radius, y, -5 - d * 0.9f},
                                       {-4 + radius + 0.01f, y, -8}, {-4 + radius + 0.01f, y, -8 - d}, {2, y, -3}};
    std::vector<GameObject*> balls;
    for (size_t i = 0; i < centres.size(); ++i) balls.push_back(AddBall(centres[i], {0, 0, 0}, radius));
    Run("frames 2");
    const Image upright = Shot("balls-upright-" + std::to_string(radius));
    // The same balls turned every which way, as rolling leaves them.
    for (size_t i = 0; i < balls.size(); ++i)
      balls[i]->transform().SetRotation(Quat::Euler({90.0f, 37.0f * static_cast<float>(i), 60.0f}));
    Run("frames 2");
    const Image turned = Shot("balls-turned-" + std::to_string(radius));

    std::vector<Expected> expected;
    for (const Vec3& c : centres) expected.push_back(ShadowOf(c, light, radius));
    auto on_a_ball = [&](Vec2 screen) {
      for (const Vec3& c : centres) {
        const Vec3 s = camera->WorldToScreenPoint(c), edge = camera->WorldToScreenPoint(c + Vec3{radius * 1.3f, 0, 0});
        if (std::hypot(screen.x - s.x, screen.y - s.y) < std::fabs(edge.x - s.x) + 2) return true;
      }
      return false;
    };
    int inside = 0, inside_dark = 0, outside = 0, outside_dark = 0, compared = 0, changed = 0;
    for (const Image* image : {&upright, &turned}) {
      for (float x = -4.0f; x <= 3.0f; x += 0.03f)
        for (float z = -9.8f; z <= -2.2f; z += 0.03f) {
          const Vec3 s = camera->WorldToScreenPoint({x, kFelt, z});
          const Vec2 p{s.x, s.y};
          if (on_a_ball(p)) continue;
          const float before = Luma(bare, p), after = Luma(*image, p);
          if (before <= 0 || after < 0) continue;
          float nearest = 1e9f;
          for (const Expected& e : expected) nearest = std::min(nearest, e.Measure({x, z}));
          const float ratio = after / before;
          if (nearest < 0.6f) {  // the middle of a shadow
            ++inside;
            inside_dark += ratio < 0.8f;
          } else if (nearest > 2.2f) {  // well past any soft edge
            ++outside;
            outside_dark += ratio < 0.96f;
          }
          if (image == &turned) {
            ++compared;
            changed += std::fabs(Luma(turned, p) - Luma(upright, p)) > 6;
          }
        }
    }
    ASSERT_GT(inside, 50);
    ASSERT_GT(outside, 1000);
    EXPECT_GE(inside_dark, inside * 95 / 100) << "the middle of each shadow is dark";
    EXPECT_LE(outside_dark, outside / 200) << "no dark shards beside the shadows";
    EXPECT_LE(changed, compared / 200) << "a ball's shadow does not depend on how it has turned";
    for (GameObject* ball : balls) engine().Destroy(ball);
    Run("frames 2");
  }
}

}  // namespace
}  // namespace vx
