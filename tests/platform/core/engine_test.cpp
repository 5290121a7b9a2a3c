/*
 * Drives an engine frame by frame to check component lifecycles, deferred destruction, fixed
 * steps, transforms and type scans. Recorder components append their stage names to g_events,
 * which the fixture's constructor clears before each test, so a test can compare the exact order
 * of calls. Frames and Advance move the loop on, and several checks sit before the next frame on
 * purpose, to separate what a call does at once from what waits. Manager counts in statics that
 * outlive a test, so its test has to zero them first.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/single_instance.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

// One list for all recorders keeps the order between objects as well as within one; the id in
// front of each entry tells them apart.
std::vector<std::string> g_events;

class Recorder : public Component {
 public:
  static constexpr std::string_view kTypeName = "Recorder";
  explicit Recorder(std::string id = "r", bool wants_update = false) : id_(std::move(id)), wants_(wants_update) {}
  void Awake() override {
    g_events.push_back(id_ + ".Awake");
    // Updates are asked for here or not at all: a Recorder built with wants_update false still
    // overrides Update, yet its count must stay 0.
    if (wants_) WantUpdate();
  }
  void OnEnable() override { g_events.push_back(id_ + ".OnEnable"); }
  void OnDisable() override { g_events.push_back(id_ + ".OnDisable"); }
  void Start() override { g_events.push_back(id_ + ".Start"); }
  // Counted instead of logged, so that g_events.back() stays the last lifecycle stage however many
  // frames have run.
  void Update() override { ++updates; }
  void OnDestroy() override { g_events.push_back(id_ + ".OnDestroy"); }
  int updates = 0;

 private:
  std::string id_;
  bool wants_;
};

class FixedCounter : public Component {
 public:
  void Awake() override { WantFixedUpdate(); }
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

class Manager : public Component, public SingleInstance<Manager> {
 public:
  void Awake() override {
    // A duplicate fails the claim and leaves before the count, so claims holds the number of
    // winners, not the number of Awake calls.
    if (!ClaimManagerInstance(this)) return;
    ++claims;
  }
  void Start() override { ++starts; }
  static inline int claims = 0;
  static inline int starts = 0;
};

class EngineTest : public test::EngineFixture {
 protected:
  EngineTest() { g_events.clear(); }
};

TEST_F(EngineTest, LifecycleStagesRunInOrderAndStartWaitsForTheFrame) {
  GameObject* o = engine.CreateObject("A");
  o->AddComponent<Recorder>("a", true);
  // No frame has run yet: Awake and OnEnable come from AddComponent itself, and Start is still
  // owed.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frames(2);
  EXPECT_EQ(g_events.back(), "a.Start");
  // Two frames give two updates, so the first frame must run Start and Update both, not spend
  // itself on Start.
  EXPECT_EQ(o->GetComponent<Recorder>()->updates, 2);

  o->SetActive(false);
  EXPECT_EQ(g_events.back(), "a.OnDisable");
  Frames(1);
  EXPECT_EQ(o->GetComponent<Recorder>()->updates, 2) << "an inactive object gets no Update";
  o->SetActive(true);
  EXPECT_EQ(g_events.back(), "a.OnEnable");
}

TEST_F(EngineTest, PerFrameWorkIsOptIn) {
  auto* quiet = engine.CreateObject("Quiet")->AddComponent<Recorder>("q", false);
  auto* busy = engine.CreateObject("Busy")->AddComponent<Recorder>("b", true);
  Frames(3);
  EXPECT_EQ(quiet->updates, 0);
  EXPECT_EQ(busy->updates, 3);
}

TEST_F(EngineTest, ObjectsUnderAnInactiveParentSleepUntilActivated) {
  GameObject* parent = engine.CreateObject("Parent");
  // The parent sleeps before the child exists, so the child has never been active in the hierarchy
  // and owes its Awake as well as its OnEnable.
  parent->SetActive(false);
  GameObject* child = engine.CreateObject("Child", &parent->transform());
  child->AddComponent<Recorder>("c");
  EXPECT_TRUE(g_events.empty()) << "Awake waits until the object is active in the hierarchy";
  parent->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(EngineTest, DestroyIsDeferredButTheObjectIsDeadAtOnce) {
  GameObject* o = engine.CreateObject("Doomed");
  auto* r = o->AddComponent<Recorder>("d", true);
  // Taken while the object is alive, to show that a reference already held turns null, not just
  // one made after Destroy.
  Ref<GameObject> ref(o);
  Frames(1);
  engine.Destroy(o);
  EXPECT_FALSE(ref) << "references turn null as soon as Destroy is asked";
  EXPECT_EQ(engine.Find("Doomed"), nullptr);
  EXPECT_EQ(g_events.back(), "d.Start") << "OnDestroy waits for the end of the frame";
  // The component can still be read between Destroy and the end of the frame. The count is copied
  // here because r must not be followed once the next frame has finished the destruction.
  int updates = r->updates;
  Frames(1);
  EXPECT_EQ(updates, 1);
  // The whole list is compared: OnDisable has to precede OnDestroy, each stage appears once, and
  // both closing stages belong to the frame after the request.
  EXPECT_EQ(g_events, (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.Start", "d.OnDisable", "d.OnDestroy"}));
  EXPECT_TRUE(engine.Objects().empty());
}

TEST_F(EngineTest, DestroyingAParentTakesItsChildren) {
  GameObject* parent = engine.CreateObject("P");
  GameObject* child = engine.CreateObject("C", &parent->transform());
  child->AddComponent<Recorder>("c");
  engine.Destroy(parent);
  Frames(1);
  EXPECT_TRUE(engine.Objects().empty());
  EXPECT_EQ(g_events.back(), "c.OnDestroy");
}

TEST_F(EngineTest, ADuplicateManagerRemovesItselfAndDoesNothingElse) {
  Manager::claims = Manager::starts = 0;
  auto* first = engine.CreateObject("GameManager")->AddComponent<Manager>();
  // The names differ, as the instance is claimed per type and not per object name.
  auto* second_object = engine.CreateObject("GameManager (2)");
  second_object->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), first);
  // Losing the claim marks the whole object for destruction, not the component alone, and does so
  // before any frame runs.
  EXPECT_TRUE(second_object->IsDestroying());
  Frames(1);
  EXPECT_EQ(Manager::claims, 1);
  EXPECT_EQ(Manager::starts, 1) << "the duplicate never starts";
  EXPECT_EQ(engine.Objects().size(), 1u);
  // Manager never asks for this itself; it comes with a successful claim.
  EXPECT_TRUE(first->gameObject().survivesSceneLoads());
}

TEST_F(EngineTest, FixedStepsFollowScaledTimeWithACatchUpCap) {
  auto* counter = engine.CreateObject("F")->AddComponent<FixedCounter>();
  Advance(1.0);
  // Fifty steps a second means a step of about 0.02 s; the tolerance of one allows for the
  // remainder left by summing frame times.
  EXPECT_NEAR(counter->steps, 50, 1);
  engine.time().SetTimeScale(0);
  int before = counter->steps;
  Advance(1.0);
  EXPECT_EQ(counter->steps, before) << "nothing steps while the time scale is 0";
  engine.time().SetTimeScale(1);
  before = counter->steps;
  // At 50 steps a second this frame owes about 100 steps. The cap cuts the catch-up short, so one
  // stall cannot cause a still longer frame.
  engine.RunFrame(2.0);  // a long stall
  EXPECT_EQ(counter->steps - before, GameTime::kMaxStepsPerFrame);
}

TEST_F(EngineTest, TransformsComposeThroughTheHierarchy) {
  GameObject* parent = engine.CreateObject("Parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});
  GameObject* child = engine.CreateObject("Child", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 1});
  // The parent's 90 degree turn about y carries the child's local (0, 0, 1) to (1, 0, 0); adding
  // the parent's (10, 0, 0) gives x = 11 and z = 0.
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  child->transform().SetParent(nullptr, true);
  // A root's local position is its world position, so the child's local x goes from 0 to 11 while
  // it stays where it was.
  EXPECT_NEAR(child->transform().localPosition().x, 11, 1e-5) << "keeping the world position";
  EXPECT_EQ(engine.Find("Parent/Child"), nullptr);
}

// Type scans are remembered between calls: every kind of change to the objects must show in
// the next scan, or the renderer and the interface would work on objects that are gone or miss
// new ones.
TEST_F(EngineTest, TypeScansSeeEveryChangeToTheObjects) {
  struct Case {
    const char* change;
    std::function<void(GameObject& parent, GameObject& child, Recorder& on_child)> apply;
    size_t all, active;  // recorders found with and without inactive objects
  };
  // Parent and Child hold one Recorder each before every change, so the counts start at 2 and 2.
  // An inactive parent hides both (2, 0), and a new Recorder on an active object raises both
  // numbers (3, 3).
  const std::vector<Case> cases = {
      {"nothing", [](GameObject&, GameObject&, Recorder&) {}, 2, 2},
      {"a new object", [this](GameObject&, GameObject&, Recorder&) { engine.CreateObject("New")->AddComponent<Recorder>("n"); }, 3, 3},
      {"a component added", [](GameObject& parent, GameObject&, Recorder&) { parent.AddComponent<Recorder>("p2"); }, 3, 3},
      {"the parent deactivated", [](GameObject& parent, GameObject&, Recorder&) { parent.SetActive(false); }, 2, 0},
      {"the child moved to the root", [](GameObject& parent, GameObject& child, Recorder&) {
         // With the parent asleep first, the child can only become active by leaving it: two
         // recorders exist and one is active.
         parent.SetActive(false);
         child.transform().SetParent(nullptr);
       }, 2, 1},
      {"the child destroyed", [this](GameObject&, GameObject& child, Recorder&) { engine.Destroy(&child); }, 1, 1},
      {"a component destroyed", [this](GameObject&, GameObject&, Recorder& r) { engine.Destroy(&r); }, 1, 1},
      {"the parent deleted now", [this](GameObject& parent, GameObject&, Recorder&) { engine.DestroyImmediate(&parent); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GameObject* parent = engine.CreateObject("Parent");
    parent->AddComponent<Recorder>("p");
    GameObject* child = engine.CreateObject("Child", &parent->transform());
    Recorder* on_child = child->AddComponent<Recorder>("c");
    ASSERT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 2u);  // remembered from here on
    // Both kinds of scan run before the change, so that each has a remembered result that could go
    // stale.
    ASSERT_EQ(engine.FindObjectsOfType<Recorder>().size(), 2u);
    c.apply(*parent, *child, *on_child);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), c.all);
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), c.active);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(true) != nullptr, c.all > 0);
    // All cases share one engine, so everything left over must go now, without waiting for a
    // frame, or the next case would not start from two recorders.
    for (GameObject* root : engine.RootObjects()) engine.DestroyImmediate(root);
    ASSERT_TRUE(engine.FindObjectsOfType<Recorder>(true).empty());
  }
}

}  // namespace
}  // namespace vx
