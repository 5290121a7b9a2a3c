/*
 * Carries activation through a tree of objects and attaches components to them. SetActive sets the
 * flag, then PropagateActivation compares for each component in the tree whether it should run
 * with whether it does, and has the engine wake or switch those that differ. While
 * awake_suspended_ is not 0 nothing is woken here; such components wait for a later propagation.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace vx {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent())
    if (!t->gameObject().active_self_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active != active_self_) engine_.StructureChanged();
  active_self_ = active;
  PropagateActivation();
}

void GameObject::PropagateActivation() {
  VisitTree([](GameObject& o) {
    // Components may change the list while being told; walk by index over a snapshot size.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      bool should_run = c.IsActiveAndEnabled();
      if (should_run && !c.awoken_ && o.engine_.awake_suspended_ == 0) o.engine_.WakeComponent(c);
      // Waking may have disabled the component or its object, so the state is asked again. One
      // that has not awoken must not run.
      should_run = should_run && c.awoken_ && c.IsActiveAndEnabled();
      if (should_run != c.running_) o.engine_.SetRunning(c, should_run);
    }
    return true;
  });
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, std::string type_name) {
  Component* raw = component.get();
  raw->owner_ = this;
  raw->type_name_ = type_name.empty() ? "Component" : std::move(type_name);
  components_.push_back(std::move(component));
  engine_.StructureChanged();
  if (engine_.awake_suspended_ == 0 && activeInHierarchy() && !IsDestroying()) {
    engine_.WakeComponent(*raw);
    // Asked again after waking, which may have disabled the component or already set it running.
    if (raw->IsActiveAndEnabled() && !raw->running_) engine_.SetRunning(*raw, true);
  }
  return raw;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_.parent(); t != nullptr; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

void GameObject::VisitTree(const std::function<bool(GameObject&)>& visit, bool include_inactive) {
  if (!include_inactive && !active_self_) return;
  // Returning false skips only this object's descendants. Its siblings are still visited, so a
  // visitor that searches must remember that it is done.
  if (!visit(*this)) return;
  // Copy: a visitor may re-parent or create children.
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) child->gameObject().VisitTree(visit, include_inactive);
}

}  // namespace vx
