#pragma once
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace vx {

class GameObject;
class Transform;
class Engine;
class FieldBinder;
struct Collision;
class Collider;

/// Behaviour attached to a game object. Lifecycle stages, in order: Awake (once, when the object
/// first becomes active), OnEnable / OnDisable (each time it becomes active and enabled or stops
/// being so), Start (once, before its first frame), the per-frame stages it opted into
/// (Update, LateUpdate, FixedUpdate), physics notifications, OnDestroy.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  /// The registered type name ("BallAI"), for messages and the console.
  const std::string& typeName() const { return type_name_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and not being destroyed.
  bool IsActiveAndEnabled() const;

  /// Lists the settings a data file may give (see FieldBinder).
  virtual void Bind(FieldBinder&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnDestroy() {}

 protected:
  /// Per-frame work is opt-in: a component that needs none costs nothing per frame.
  void WantUpdate(bool on = true);
  void WantLateUpdate(bool on = true);
  void WantFixedUpdate(bool on = true);

 private:
  friend class GameObject;
  friend class Engine;
  enum StageFlag : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
  void SyncStages();

  GameObject* owner_ = nullptr;
  std::string type_name_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool running_ = false;  // OnEnable was called and OnDisable not since
  bool start_queued_ = false;
  unsigned wanted_ = 0;      // stages asked for
  unsigned registered_ = 0;  // stages the engine currently runs
};

}  // namespace vx
