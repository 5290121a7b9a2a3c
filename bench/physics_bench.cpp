// Cost of the physics world on a busy table: one fixed step, and one ray from the screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/cylinder_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/table_mesh.h"
#include "platform/render/camera.h"

namespace vx {
namespace {

/// A table of 14 x 15 units: a triangle-mesh floor with 12 holes, a trigger under each hole,
/// 40 static colliders (4 walls, 36 posts and blocks), 10 kinematic movers and 20 dynamic balls.
class BusyTable {
 public:
  BusyTable() {
    engine_.System<Input>().FeedScreen(768, 1024);
    // This one list cuts the floor, places the triggers and keeps the posts away, so a hole moved
    // here moves everywhere.
    std::vector<TableMesh::Hole> holes;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) holes.push_back({-4.5f + 3.0f * col, -4.0f + 4.0f * row, 0.6f});
    GameObject* table = engine_.CreateObject("Table");
    table->AddComponent<MeshCollider>()->SetMesh(TableMesh::FloorWithHoles(14, 15, holes));
    for (const auto& h : holes) {
      GameObject* hole = engine_.CreateObject("Hole", &table->transform());
      // Centred at -0.3 and 0.4 high, the trigger spans y -0.5 to -0.1, so a ball has to drop into
      // the hole to reach it.
      hole->transform().SetLocalPosition({h.x, -0.3f, h.z});
      auto* c = hole->AddComponent<CylinderCollider>();
      c->SetRadius(h.radius);
      c->SetHeight(0.4f);
      c->SetTrigger(true);
    }
    int statics = 0;
    // The walls count towards the 40 statics, which leaves 36 for the posts. Their centres lie
    // half a thickness outside the 14 x 15 floor, so the inner faces meet its edges (7.6 - 0.1 =
    // 7.5), and the 14.4 length covers the corners.
    for (int side = 0; side < 4; ++side, ++statics) {
      GameObject* wall = engine_.CreateObject("Wall", &table->transform());
      bool along_x = side < 2;
      wall->transform().SetLocalPosition(along_x ? Vec3{0, 0.5f, side == 0 ? -7.6f : 7.6f}
                                                 : Vec3{side == 2 ? -7.1f : 7.1f, 0.5f, 0});
      auto* box = wall->AddComponent<BoxCollider>();
      box->SetSize(along_x ? Vec3{14.4f, 1, 0.2f} : Vec3{0.2f, 1, 15.4f});
      box->SetMaterial({0.2f, 0, 0, 0.7f});
    }
    // Fills column by column from x = -6 and stops in both loops once 40 statics exist, so the
    // posts crowd towards negative x.
    for (float x = -6.0f; x <= 6.0f && statics < 40; x += 1.5f)
      for (float z = -6.5f; z <= 6.5f && statics < 40; z += 1.3f) {
        bool clear = true;
        // A post needs more than 1.2 units to every hole centre. At x = -6 the nearest holes are
        // 1.5 away and every row passes; at x = -4.5 the row near z = 0 falls on a hole and is
        // skipped.
        for (const auto& h : holes) clear = clear && std::hypot(x - h.x, z - h.z) > 1.2f;
        if (!clear) continue;
        GameObject* post = engine_.CreateObject("Post", &table->transform());
        post->transform().SetLocalPosition({x, 0.25f, z});
        if (statics % 2 == 0) {
          auto* c = post->AddComponent<CylinderCollider>();
          c->SetRadius(0.15f);
          c->SetHeight(0.5f);
        } else {
          post->AddComponent<BoxCollider>()->SetSize({0.3f, 0.5f, 0.3f});
        }
        ++statics;
      }
    for (int i = 0; i < 10; ++i) {
      GameObject* mover = engine_.CreateObject("Mover");
      mover->AddComponent<BoxCollider>()->SetSize({1.0f, 0.4f, 0.3f});
      mover->AddComponent<Rigidbody>()->SetKinematic(true);
      movers_.push_back(mover);
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* ball = engine_.CreateObject("Ball");
      ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
      ball->GetComponent<SphereCollider>()->SetMaterial({0.4f, 0.02f, 0, 0.3f});
      ball->AddComponent<Rigidbody>();
      balls_.push_back(ball);
      // Place looks the ball up in balls_ and needs its Rigidbody, so it comes after both are
      // added.
      Place(i);
    }
    GameObject* eye = engine_.CreateObject("Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0, 16, -4});
    eye->transform().SetEulerAngles({75, 0, 0});
    camera_ = eye->AddComponent<Camera>();
    // 50 steps of 0.02 s let one simulated second pass before anything is measured.
    for (int i = 0; i < 50; ++i) Step();  // under way
  }

  /// One fixed step: the movers go on along their lanes, lost balls come back, then the world steps.
  void Step() {
    ++step_;
    // The 0.02 must match the step passed to OnFixedStep, or the movers would run on a different
    // clock from the balls.
    const float t = static_cast<float>(step_) * 0.02f;
    for (size_t i = 0; i < movers_.size(); ++i)
      movers_[i]->transform().SetPosition({5.5f * std::sin(t * 0.8f + static_cast<float>(i)), 0.2f,
                                           -6.0f + 1.33f * static_cast<float>(i)});
    // A ball below -1 has fallen through a hole. Every 500 steps (10 simulated seconds) all balls
    // are placed anew, so a long run doesn't end up measuring a table of resting balls.
    for (size_t i = 0; i < balls_.size(); ++i)
      if (balls_[i]->transform().position().y < -1.0f || step_ % 500 == 0) Place(static_cast<int>(i));
    // Steps the world directly instead of running an engine frame, which keeps other systems'
    // frame work out of the timing.
    world().OnFixedStep(0.02);
  }

  PhysicsWorld& world() { return engine_.System<PhysicsWorld>(); }
  Camera& camera() { return *camera_; }
  // Balls already sinking through a hole, between 0 and -1, are not counted although Step hasn't
  // brought them back yet.
  size_t balls_on_table() const {
    size_t n = 0;
    for (GameObject* b : balls_) n += b->transform().position().y > 0;
    return n;
  }

 private:
  // The counter is shared by all balls and nothing is random, so each run repeats the same
  // sequence. The first placement gives a = 2.4, about x = 0.12, z = -0.65, with velocity (-2.2,
  // 0, 2.0); the speed is 3 whatever the angle.
  void Place(int i) {
    ++placements_;
    float a = static_cast<float>(placements_) * 2.399963f;  // golden angle: spread over the table
    Vec3 p{5.5f * std::sin(a * 1.3f), 0.25f, 6.0f * std::cos(a * 0.7f)};
    balls_[static_cast<size_t>(i)]->transform().SetPosition(p);
    auto* rb = balls_[static_cast<size_t>(i)]->GetComponent<Rigidbody>();
    rb->SetVelocity({3.0f * std::cos(a), 0, 3.0f * std::sin(a)});
  }

  Engine engine_;
  std::vector<GameObject*> movers_, balls_;
  Camera* camera_ = nullptr;
  long step_ = 0, placements_ = 0;
};

void BM_PhysicsStep20Balls(benchmark::State& state) {
  BusyTable table;
  for (auto _ : state) table.Step();
  // The counters are read once after the loop, so they show the table's final state, not an
  // average.
  state.counters["balls_on_table"] = static_cast<double>(table.balls_on_table());
  state.counters["touching_pairs"] = static_cast<double>(table.world().touchingPairCount());
  state.counters["bullet_objects"] = static_cast<double>(table.world().bulletObjectCount());
}
BENCHMARK(BM_PhysicsStep20Balls);

// The table is not stepped inside the loop, so the same five screen points, all within the 768 x
// 1024 screen, meet an unchanged scene. The time includes building the ray from the camera.
void BM_RayCast(benchmark::State& state) {
  BusyTable table;
  const Vec2 points[] = {{384, 512}, {100, 300}, {650, 800}, {384, 150}, {500, 620}};
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    Ray ray = table.camera().ScreenPointToRay(points[i++ % 5]);
    auto hit = table.world().Raycast(ray, 100);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayCast);

}  // namespace
}  // namespace vx
