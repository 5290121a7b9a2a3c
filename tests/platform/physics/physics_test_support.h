#pragma once
// Shared scenery for the physics tests: floors, balls and a component that records what it is told.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace vx::test {

/// A static box whose top face is at `top`.
inline GameObject* MakeFloor(Engine& engine, float top = 0, Vec3 size = {40, 1, 40}, const char* name = "Floor") {
  GameObject* floor = engine.CreateObject(name);
  floor->transform().SetPosition({0, top - size.y / 2, 0});
  floor->AddComponent<BoxCollider>()->SetSize(size);
  return floor;
}

/// A dynamic (or kinematic) ball of mass 1.
inline GameObject* MakeBall(Engine& engine, Vec3 position, float radius = 0.5f, bool kinematic = false,
                            const char* name = "Ball") {
  GameObject* ball = engine.CreateObject(name);
  ball->transform().SetPosition(position);
  ball->AddComponent<SphereCollider>()->SetRadius(radius);
  ball->AddComponent<Rigidbody>()->SetKinematic(kinematic);
  return ball;
}

/// Writes "enter Floor", "stay Floor", "exit Floor", "trigger-enter Hole", "trigger-exit Hole".
class ContactLog : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override { Add("enter", c); }
  void OnCollisionStay(const Collision& c) override { Add("stay", c); }
  void OnCollisionExit(const Collision& c) override { Add("exit", c); }
  void OnTriggerEnter(Collider& other) override { lines.push_back("trigger-enter " + other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { lines.push_back("trigger-exit " + other.gameObject().name()); }

  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  std::vector<std::string> lines;
  std::vector<Collision> collisions;

 private:
  void Add(const char* what, const Collision& c) {
    lines.push_back(std::string(what) + " " + c.gameObject->name());
    collisions.push_back(c);
  }
};

}  // namespace vx::test
