/*
 * Owns the game objects and drives their components through waking, starting, the frame's stages
 * and destruction. Register edits one list per stage and RunStage walks them; a component leaves
 * by having its slot nulled, so callbacks may add or remove components in the middle of a walk.
 * Start calls and deferred deletions wait in queues that RunFrame drains at fixed points.
 * Creating, marking and deleting objects bumps the structure version, which makes cached type
 * scans stale.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"

namespace vx {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine()
    : scenes_(std::make_unique<SceneManager>(*this)),
      null_device_(std::make_unique<Device>()) {
  // Engines nest: a second one becomes current, and destroying it makes the first current again.
  // This relies on destroying them in reverse order of creation.
  previous_current_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  in_teardown_ = true;
  // Objects go before the systems, because DeleteObject still calls OnObjectDestroyed on each
  // system. RootObjects returns its own vector, so erasing from objects_ does not disturb the
  // loop.
  for (GameObject* root : RootObjects()) DestroyImmediate(root);
  objects_.clear();
  while (!systems_.empty()) systems_.pop_back();  // last created first
  if (g_current == this) g_current = previous_current_;
}

Engine& Engine::Current() {
  if (g_current == nullptr) {
    Log::Error("no engine is running");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

// --- objects -----------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  StructureChanged();
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* object = objects_.back().get();
  object->scene_ = scenes_->activeHandle();
  if (parent != nullptr) {
    object->transform().SetParent(parent, false);
    // The parent's scene wins over the active one, so a tree does not end up split between scenes
    // when a child is added later.
    object->scene_ = parent->gameObject().scene_;
    object->survives_loads_ = parent->gameObject().survives_loads_;
  }
  return object;
}

void Engine::MarkDestroying(GameObject& object) {
  StructureChanged();
  // Flags the whole tree but queues nothing. After Destroy(parent), a Destroy(child) finds the
  // flag set and returns, so only the parent waits in the queue.
  object.VisitTree([](GameObject& o) {
    o.life()->destroying = true;
    for (auto& c : o.components_) c->life()->destroying = true;
    return true;
  });
}

void Engine::Destroy(GameObject* object) {
  if (object == nullptr || object->IsDestroying()) return;
  MarkDestroying(*object);
  pending_object_destroys_.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (component == nullptr || component->IsDestroying()) return;
  component->life()->destroying = true;
  StructureChanged();
  pending_component_destroys_.push_back(component);
}

void Engine::DestroyImmediate(GameObject* object) {
  if (object == nullptr) return;
  MarkDestroying(*object);
  DeleteObject(object);
}

void Engine::KeepAcrossSceneLoads(GameObject* object) {
  if (object == nullptr) return;
  // Deleting a parent deletes its whole subtree whatever the flags say, so the object must leave
  // its parent to outlive it.
  if (object->transform().parent() != nullptr) object->transform().SetParent(nullptr, true);
  StructureChanged();
  object->VisitTree([](GameObject& o) {
    o.survives_loads_ = true;
    o.scene_ = SceneManager::kPersistentScene;
    return true;
  });
}

void Engine::DeleteObject(GameObject* object) {
  StructureChanged();
  std::vector<GameObject*> subtree;
  object->VisitTree([&](GameObject& o) {
    subtree.push_back(&o);
    return true;
  });
  for (GameObject* o : subtree) {
    for (auto& c : o->components_) {
      if (c->running_) SetRunning(*c, false);
      Register(*c, 0);
      // The queue holds raw pointers: a component enabled but not yet started must leave it before
      // its memory goes.
      std::erase(pending_starts_, c.get());
    }
    // A second loop, so that all of the object's components are stopped before the first OnDestroy
    // runs. Components that never woke get no OnDestroy.
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
    for (auto& system : systems_) system->OnObjectDestroyed(*o);
  }
  // A descendant, or a component on one, may have been queued separately before its ancestor.
  // Those entries go now, while gameObject() can still be read; after the erasures below they
  // would dangle.
  std::unordered_set<GameObject*> doomed(subtree.begin(), subtree.end());
  std::erase_if(pending_object_destroys_, [&](GameObject* o) { return doomed.count(o) != 0; });
  std::erase_if(pending_component_destroys_, [&](Component* c) { return doomed.count(&c->gameObject()) != 0; });
  object->transform().SetParent(nullptr, false);
  // Children first, so each parent still exists while its children detach.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    auto pos = std::find_if(objects_.begin(), objects_.end(), [o](const auto& p) { return p.get() == o; });
    if (pos != objects_.end()) objects_.erase(pos);
  }
}

void Engine::DestroyPending() {
  // OnDestroy may destroy more: repeat until nothing is left.
  while (!pending_object_destroys_.empty() || !pending_component_destroys_.empty()) {
    std::vector<Component*> components;
    // The swap gives the loop its own batch: a component destroyed from OnDestroy lands in the
    // emptied member and is handled on the next pass.
    components.swap(pending_component_destroys_);
    for (Component* c : components) {
      if (c->running_) SetRunning(*c, false);
      Register(*c, 0);
      std::erase(pending_starts_, c);
      if (c->awoken_) c->OnDestroy();
      auto& list = c->gameObject().components_;
      std::erase_if(list, [c](const auto& p) { return p.get() == c; });
      // Bumped after the erase as well, so that a scan cached during OnDisable or OnDestroy cannot
      // keep a pointer to the deleted component.
      StructureChanged();
    }
    // One object per pass, so components queued by its OnDestroy go before the next object.
    // DeleteObject removes the front entry, which is what moves the loop on.
    if (!pending_object_destroys_.empty()) {
      GameObject* object = pending_object_destroys_.front();
      DeleteObject(object);  // also drops it (and its descendants) from the pending list
    }
  }
}

// --- lifecycle ---------------------------------------------------------------------------------

void Engine::WakeComponent(Component& c) {
  if (c.awoken_) return;
  // Set before the call, so waking the component again from inside its own Awake does nothing.
  c.awoken_ = true;
  c.Awake();
}

void Engine::SetRunning(Component& c, bool running) {
  if (c.running_ == running) return;
  c.running_ = running;
  if (running) {
    Register(c, c.wanted_);
    // Enabling, disabling and enabling again before the first Start leaves a single queue entry,
    // since start_queued_ stays set until RunPendingStarts takes it.
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      pending_starts_.push_back(&c);
    }
    c.OnEnable();
  } else {
    Register(c, 0);
    c.OnDisable();
  }
}

// Compares the wanted bits with registered_ and touches only the lists that differ. Going from 3
// (update, late) to 6 (late, fixed) nulls the update slot, leaves the late one and appends to
// fixed.
void Engine::Register(Component& c, unsigned stages) {
  auto sync = [&](unsigned flag, std::vector<Component*>& list) {
    bool want = (stages & flag) != 0, have = (c.registered_ & flag) != 0;
    if (want && !have) list.push_back(&c);
    // Nulled rather than erased: RunStage may be walking this list by index, and a shift would
    // make it skip a component.
    if (!want && have) std::replace(list.begin(), list.end(), &c, static_cast<Component*>(nullptr));
  };
  sync(Component::kUpdate, updaters_);
  sync(Component::kLateUpdate, late_updaters_);
  sync(Component::kFixedUpdate, fixed_updaters_);
  c.registered_ = stages;
}

void Engine::RunStage(std::vector<Component*>& list, void (Component::*stage)()) {
  const size_t count = list.size();  // components registered during the stage run next frame
  bool holes = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c == nullptr) {
      holes = true;
      continue;
    }
    // Destroy leaves a component in its lists until the end of the frame; this test keeps it
    // silent meanwhile.
    if (c->started_ && c->running_ && !c->IsDestroying()) (c->*stage)();
  }
  // The extra search finds slots nulled behind the walk, which the loop had already passed.
  if (holes || std::find(list.begin(), list.end(), nullptr) != list.end())
    std::erase(list, static_cast<Component*>(nullptr));
}

void Engine::RunPendingStarts() {
  while (!pending_starts_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pending_starts_);
    for (Component* c : batch) {
      // Cleared even when Start is skipped below, so a component disabled while waiting is queued
      // again the next time it is enabled.
      c->start_queued_ = false;
      if (c->started_ || !c->running_ || c->IsDestroying()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::Wake(GameObject* root) {
  // ResumeAwake only lowers the count, so a loader has to call Wake itself once the count is back
  // to 0.
  if (awake_suspended_ == 0 && root != nullptr && !root->IsDestroying()) root->PropagateActivation();
}

// --- lookups -----------------------------------------------------------------------------------

int Engine::LoadingHandle() const { return scenes_->loadingHandle(); }

std::vector<GameObject*> Engine::Objects(bool include_inactive) const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  // Objects of the scene still loading stay out of the result; a handle of 0 turns this filter
  // off.
  const int hidden = scenes_->loadingHandle();
  for (const auto& o : objects_)
    if (!o->IsDestroying() && (hidden == 0 || o->scene() != hidden) &&
        (include_inactive || o->activeInHierarchy()))
      out.push_back(o.get());
  return out;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->transform().parent() == nullptr) out.push_back(o.get());
  return out;
}

GameObject* Engine::Find(std::string_view name_or_path) const {
  size_t slash = name_or_path.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* o : Objects(false))
      if (o->name() == name_or_path) return o;
    return nullptr;
  }
  std::string_view root_name = name_or_path.substr(0, slash);
  // For "A/B/C" the root is "A" and the rest "B/C"; if the path fails under one "A", the next root
  // of that name is tried. Unlike the plain name search, inactive roots count too.
  for (GameObject* root : RootObjects()) {
    if (root->name() != root_name || root->IsDestroying()) continue;
    if (Transform* t = root->transform().Find(name_or_path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : Objects(false))
    if (o->CompareTag(tag)) out.push_back(o);
  return out;
}

// --- the frame ---------------------------------------------------------------------------------

void Engine::RestoreClock(const GameTime::Clock& clock) {
  time_.time_ = clock.time;
  time_.unscaled_time_ = clock.unscaledTime;
  time_.accumulator_ = clock.accumulator;
  time_.SetTimeScale(clock.timeScale);
  scheduler_.SetNow(time_.unscaledTime(), time_.time());
}

void Engine::RunFrame(double real_delta_seconds) {
  // Reset before the frame source is asked, because the source may call SkipDrawingThisFrame.
  draw_this_frame_ = true;
  if (frame_source_) {
    const FrameSource source = frame_source_;  // the source may clear itself
    if (std::optional<double> recorded = source()) real_delta_seconds = *recorded;
    else frame_source_ = nullptr;
  }
  time_.BeginFrame(real_delta_seconds);
  scheduler_.SetNow(time_.unscaledTime(), time_.time());

  // Walked by index, since a callback may create a system through System<S>() and reallocate the
  // vector.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput();

  RunPendingStarts();
  RunStage(updaters_, &Component::Update);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnUpdate();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAfterUpdate();

  const double step = GameTime::kFixedStep;
  int steps = 0;
  // The tolerance lets a sum that rounding left just short of a step still count. With a step of
  // 0.02, an accumulator of 0.05 would run two steps and carry 0.01 over.
  while (time_.accumulator_ + 1e-9 >= step) {
    if (steps == GameTime::kMaxStepsPerFrame) {
      time_.accumulator_ = 0;  // too far behind: drop the backlog rather than spiral
      break;
    }
    RunPendingStarts();
    RunStage(fixed_updaters_, &Component::FixedUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnBeforeFixedStep(step);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(step);
    time_.accumulator_ -= step;
    ++steps;
  }

  scheduler_.Tick(time_.unscaledTime(), time_.time());
  scenes_->Tick();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnAsync();

  // Components enabled by the scheduler, scene or async work above get Start here, in time for
  // this frame's LateUpdate.
  RunPendingStarts();
  RunStage(late_updaters_, &Component::LateUpdate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnLateUpdate();

  scheduler_.RunEndOfFrame();
  if (draw_this_frame_) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();
    device().Render(*this);
  }
  last_frame_drawn_ = draw_this_frame_;

  // Runs after rendering, so objects passed to Destroy during the frame keep their memory until
  // here. What OnEndFrame destroys waits for the next frame.
  DestroyPending();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnEndFrame();
  ++time_.frame_count_;
}

}  // namespace vx
