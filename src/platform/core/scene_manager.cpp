/*
 * Carries a scene load through three steps, one per Tick: read and parse the JSON, build the
 * objects asleep, then switch to them. LoadSceneAsync records the request in pending_ and does no
 * loading itself, while LoadScene calls Tick in a loop until its own request has left pending_.
 * The current scene stays in place until the last step, so a load that fails while reading or
 * building leaves it untouched.
 */
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_loader.h"

namespace vx {

struct SceneManager::Pending {
  std::shared_ptr<SceneLoadOperation> op;
  int stage = 0;  // 0 read, 1 build, 2 switch
  nlohmann::json document;
  std::vector<GameObject*> roots;
  int handle = 0;
};

std::shared_ptr<const SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  if (pending_) {
    Log::Warning("scene load of " + pending_->op->scene + " replaced by " + std::string(name));
    // Roots exist here once the build step has run. They belong to no active scene yet, so they
    // are destroyed before the new request takes over.
    for (GameObject* root : pending_->roots) engine_.DestroyImmediate(root);
    pending_->op->failed = true;
    pending_->op->isDone = true;
  }
  pending_ = std::make_shared<Pending>();
  pending_->op = std::make_shared<SceneLoadOperation>();
  pending_->op->scene = std::string(name);
  return pending_->op;
}

int SceneManager::loadingHandle() const { return pending_ && pending_->stage == 2 ? pending_->handle : 0; }

bool SceneManager::LoadScene(std::string_view name) {
  auto op = LoadSceneAsync(name);
  while (pending_ && pending_->op == op) Tick();
  return !op->failed;
}

void SceneManager::Tick() {
  if (!pending_) return;
  auto pending = pending_;  // keeps it alive if a callback starts another load
  Pending& p = *pending;
  const std::string& name = p.op->scene;
  auto fail = [&](const std::string& why) {
    Log::Warning("scene " + name + " could not be loaded: " + why);
    p.op->failed = true;
    p.op->isDone = true;
    // Cleared before the event is raised, so a listener may start another load from inside it.
    if (pending_ == pending) pending_.reset();
    OnSceneLoadFailed.Raise(name);
  };
  switch (p.stage) {
    case 0: {
      auto file = Resources::Locate("Scenes/" + name, ".json");
      auto text = file ? FileSystem::ReadText(*file) : std::nullopt;
      if (!text) return fail("no scene file Scenes/" + name);
      // With exceptions off, bad text comes back as a discarded value, tested below. The last
      // argument lets the file contain comments.
      p.document = nlohmann::json::parse(*text, nullptr, false, true);
      if (p.document.is_discarded()) return fail("Scenes/" + name + " is not valid JSON");
      p.op->progress = 0.3f;
      p.stage = 1;
      return;
    }
    case 1: {
      p.handle = next_handle_++;
      int previous = active_handle_;
      active_handle_ = p.handle;  // new objects belong to the scene being built
      auto result = SceneLoader(engine_).BuildDocument(p.document, "Scenes/" + name);
      // Restored before the result is checked, so a failed build also leaves the previous handle
      // active.
      active_handle_ = previous;
      if (!result.ok) return fail(result.errors.empty() ? "build failed" : result.errors.front());
      p.roots = result.roots;
      p.document = nullptr;
      p.op->progress = 0.9f;
      p.stage = 2;
      return;
    }
    default:
      Switch(p);
      if (pending_ == pending) pending_.reset();
      p.op->progress = 1.0f;
      p.op->isDone = true;
      OnSceneLoaded.Raise(name);
  }
}

bool SceneManager::Switch(Pending& p) {
  // Everything of the previous scenes goes, except objects kept across loads.
  for (GameObject* root : engine_.RootObjects()) {
    if (root->survivesSceneLoads() || root->scene() == p.handle) continue;
    engine_.DestroyImmediate(root);
  }
  // Set before the wake-up calls, so code run by Wake already sees the new scene's name and
  // handle.
  active_handle_ = p.handle;
  active_name_ = p.op->scene;
  for (GameObject* root : p.roots) engine_.Wake(root);
  return true;
}

}  // namespace vx
