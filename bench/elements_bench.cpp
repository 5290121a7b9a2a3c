// Cost of a table with every element moving: one frame of the game's fixed step (0.02 s
// simulated) with the physics step, the elements' tweens, path followers and contacts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_components.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/core/resources.h"
#include "platform/headless/headless_device.h"
#include "platform/input/input.h"
#include "platform/motion/motion_components.h"
#include "platform/motion/waypoint_path.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "play/ball_ai.h"
#include "play/elements/element_components.h"
#include "play/elements/mover_path.h"
#include "play/play_components.h"
#include "play/table_seed.h"

namespace vx {
namespace {

/// The first level's table with one of every element kind on it (arrow, slower, spin pad,
/// switch with its wall, black hole, spinner, circular mover, barrier hole, a path of two movers)
/// and 20 balls rolling about.
class ElementsTable {
 public:
  ElementsTable() {
    Resources::ResetRoot();
    engine_.SetDevice(&device_);
    RegisterRenderComponents(engine_.registry());
    RegisterPhysicsComponents(engine_.registry());
    RegisterMotionComponents(engine_.registry());
    RegisterAudioComponents(engine_.registry());
    RegisterPlayComponents(engine_.registry());
    RegisterElementComponents(engine_.registry());
    engine_.System<Input>().FeedScreen(768, 1024);
    TableSeed::SetFixed(1);
    GameObject* ground = engine_.CreateObject("Ground");
    ground->SetTag("Ground");
    ground->transform().SetPosition({0, -0.5f, -7});
    ground->transform().SetLocalScale({60, 1, 60});
    ground->AddComponent<BoxCollider>();
    auto& prefabs = engine_.System<PrefabLibrary>();
    table_ = prefabs.Instantiate("Prefabs/Levels/Level1");
    struct Place {
      const char* prefab;
      float x, z;
    } places[] = {{"Arrow", -2.5f, -4}, {"Slower", 2.5f, -4},   {"SpinPad", 0, -3.5f},   {"Switch", -2.5f, -11},
                  {"BlackHole", 2.5f, -12}, {"Spinner", 0, -12.5f}, {"CircularMover", -1, -6}, {"BarrierHole", 2, -7.5f}};
    for (const Place& p : places) {
      GameObject* e = prefabs.Instantiate(std::string("Prefabs/Elements/") + p.prefab, &table_->transform());
      e->transform().SetLocalPosition({p.x, 2.0f, p.z});
    }
    GameObject* path = engine_.CreateObject("Movers", &table_->transform());
    path->AddComponent<WaypointPath>()->SetPoints({{-2.6f, 2.25f, -8.5f}, {2.6f, 2.25f, -8.5f}, {2.6f, 2.25f, -10}, {-2.6f, 2.25f, -10}});
    auto* movers = path->AddComponent<MoverPath>();
    movers->Cars = {"Prefabs/Elements/Mover", "Prefabs/Elements/Mover"};
    movers->Speed = 3;
    for (int i = 0; i < 20; ++i) {
      GameObject* ball = prefabs.Instantiate("Prefabs/Ball", Vec3{-3.0f + 0.32f * i, 2.25f, -2.0f - 0.6f * (i % 12)});
      balls_.push_back(ball->GetComponent<BallAI>());
    }
    engine_.RunFrame(0.02);
    Kick();
  }
  /// Sets every ball rolling again (balls come to rest, fall through holes or into the black hole).
  void Kick() {
    int i = 0;
    for (const Ref<BallAI>& b : balls_) {
      ++i;
      if (!b || !b->body()) continue;
      Rigidbody* body = b->body();
      const Vec3 p = b->transform().position();
      if (p.y < 1.5f) {  // gone below the table: back on the felt
        body->SetKinematic(true);
        b->transform().SetPosition({-3.0f + 0.3f * (i % 20), 2.25f, -2.5f});
        body->SetKinematic(false);
      }
      body->SetVelocity({std::sin(i * 1.7f) * 4, 0, std::cos(i * 0.9f) * 4 - 1});
    }
  }
  void Frame() { engine_.RunFrame(0.02); }

 private:
  HeadlessDevice device_;
  Engine engine_;
  GameObject* table_ = nullptr;
  std::vector<Ref<BallAI>> balls_;
};

// Goal: under 2 % of the 20 ms the step simulates (0.4 ms), on one core.
void BM_PhysicsStepElements(benchmark::State& state) {
  ElementsTable table;
  int frames = 0;
  for (auto _ : state) {
    table.Frame();
    if (++frames % 100 == 0) {
      state.PauseTiming();
      table.Kick();
      state.ResumeTiming();
    }
  }
  // Percent of the simulated 20 ms one frame costs (CPU time of this thread).
  state.counters["percent_of_20ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.02 / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepElements)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx
