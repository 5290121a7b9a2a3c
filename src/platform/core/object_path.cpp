/*
 * Finds objects by partial paths: the last name must equal the object's own, and the names before
 * it are sought among its ancestors. FindAll applies that test to whole trees.
 */
#include "platform/core/object_path.h"

#include "platform/core/game_object.h"

namespace vx {
namespace {
// Empty parts are dropped, so "/A//B/" gives A and B. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return parts;
}
}  // namespace

bool ObjectPath::Matches(const GameObject& object, std::string_view path) {
  auto parts = Split(path);
  if (parts.empty() || object.name() != parts.back()) return false;
  // Match the remaining parts against ancestors, nearest first, greedily.
  size_t want = parts.size() - 1;
  // For "A/B" and an object B under X under A, want starts at 1, X leaves it there and A brings it
  // to 0. Taking the nearest match leaves the most ancestors for the names still wanted.
  for (const Transform* t = object.transform().parent(); t != nullptr && want > 0; t = t->parent())
    if (t->gameObject().name() == parts[want - 1]) --want;
  return want == 0;
}

std::vector<GameObject*> ObjectPath::FindAll(const std::vector<GameObject*>& roots, std::string_view path,
                                             bool include_inactive) {
  std::vector<GameObject*> out;
  for (GameObject* root : roots) {
    if (root == nullptr || root->IsDestroying()) continue;
    root->VisitTree([&](GameObject& o) {
      if (!o.IsDestroying() && Matches(o, path)) out.push_back(&o);
      return true;
    }, include_inactive);
  }
  return out;
}

std::string ObjectPath::Describe(const std::vector<GameObject*>& objects) {
  std::string text;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (i > 0) text += ", ";
    text += objects[i]->Path();
  }
  return text;
}

}  // namespace vx
