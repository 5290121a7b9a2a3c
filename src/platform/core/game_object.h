#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace vx {

class Engine;

/// A named, tagged object of a scene: a transform, an active flag and components.
/// Created and destroyed through the Engine.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return engine_; }

  bool activeSelf() const { return active_self_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const;
  /// Runs OnEnable / OnDisable (and a first Awake) on every component whose state changes.
  void SetActive(bool active);

  /// Adds a component; Awake and OnEnable run at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    std::string type;
    if constexpr (requires { T::kTypeName; }) type = std::string(T::kTypeName);
    AttachComponent(std::move(component), std::move(type));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component, std::string type_name);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
  }
  /// This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) {
    T* found = nullptr;
    VisitTree([&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    }, include_inactive);
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) {
    std::vector<T*> out;
    VisitTree([&](GameObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    }, include_inactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t != nullptr; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Names from the root down, separated by '/'.
  std::string Path() const;
  /// Walks this object and its descendants (inactive ones too when asked); stop by returning false.
  void VisitTree(const std::function<bool(GameObject&)>& visit, bool include_inactive = true);

  bool survivesSceneLoads() const { return survives_loads_; }
  int scene() const { return scene_; }

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  void PropagateActivation();

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool survives_loads_ = false;
  int scene_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace vx
