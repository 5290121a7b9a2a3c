/*
 * Builds scenes from JSON text and checks the resulting objects, field values and references, the
 * messages for bad data, prefab overrides and the change from one scene to the next. Build creates
 * the objects and binds their components but leaves the roots asleep; Wake then runs Awake, by
 * which time references are filled in. A failed build must leave the engine empty. The last test
 * goes through the scene manager instead, which reads scene files by name and spreads an
 * asynchronous load over frames.
 */
#include "platform/core/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/core/field_binder.h"
#include "platform/core/prefab_library.h"
#include "platform/core/scene_manager.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace vx {
namespace {

// Has one field for each kind of value the tests bind: numbers, text, a list of vectors, a colour,
// an enum, and references to an object and to a component.
class Mover : public Component {
 public:
  static constexpr std::string_view kTypeName = "Mover";
  enum class Mode { Once, Loop, PingPong };
  // The names given here are the keys a scene may use for this component; any other key, such as
  // "sped", fails the load.
  void Bind(FieldBinder& b) override {
    b.Field("speed", speed);
    b.Field("count", count);
    b.Field("label", label);
    b.Field("points", points);
    b.Field("tint", tint);
    // The names stand in the order of the enum's values and must be kept in step with it:
    // "PingPong" comes third, as Mode::PingPong does.
    b.Field("mode", mode, {"Once", "Loop", "PingPong"});
    b.Field("target", target);
    b.Field("partner", partner);
  }
  // Remembers what Awake saw, since checking target after the load could not tell whether it was
  // set before Awake or after it.
  void Awake() override { awake_saw_target = static_cast<bool>(target); }
  float speed = 1;
  int count = 0;
  std::string label;
  std::vector<Vec3> points;
  Color tint;
  Mode mode = Mode::Once;
  Ref<GameObject> target;
  Ref<Mover> partner;
  bool awake_saw_target = false;
};

class Keeper : public Component {
 public:
  static constexpr std::string_view kTypeName = "Keeper";
  void Awake() override { engine().KeepAcrossSceneLoads(&gameObject()); }
};

class SceneLoaderTest : public test::EngineFixture {
 protected:
  // Types must be registered before Build, which looks them up by their kTypeName; an unregistered
  // one is reported as an unknown component type.
  SceneLoaderTest() {
    engine.registry().Register<Mover>();
    engine.registry().Register<Keeper>();
  }
  SceneLoader::Result Build(std::string_view text) { return SceneLoader(engine).Build(text, "Scenes/Test"); }
};

// The Spinner's partner is an object that appears later in the text, so references can be resolved
// only after all the objects exist.
TEST_F(SceneLoaderTest, BindsFieldsAndReferencesBeforeAwake) {
  auto result = Build(R"({"objects": [
    {"name": "Table", "position": [1, 2, 3], "children": [
      {"name": "Hole", "tag": "Hole"},
      {"name": "Spinner", "components": [{"type": "Mover", "speed": 2.5, "count": 3, "label": "x",
        "points": [[0,0,0],[1,0,0]], "tint": "#FF000080", "mode": "PingPong",
        "target": {"ref": "Table/Hole"}, "partner": {"ref": "Other"}}]}
    ]},
    {"name": "Other", "components": [{"type": "Mover", "enabled": false}]}
  ]})");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.roots.size(), 2u);
  for (auto* root : result.roots) engine.Wake(root);
  auto* mover = engine.Find("Table/Spinner")->GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FLOAT_EQ(mover->speed, 2.5f);
  EXPECT_EQ(mover->count, 3);
  EXPECT_EQ(mover->points.size(), 2u);
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(mover->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(mover->mode, Mover::Mode::PingPong);
  EXPECT_EQ(mover->target.get(), engine.Find("Table/Hole"));
  EXPECT_TRUE(mover->awake_saw_target);
  // The reference names an object, yet it binds to the Mover on it, even though that component is
  // disabled.
  ASSERT_TRUE(mover->partner);
  EXPECT_FALSE(mover->partner->enabled());
  // The Hole gives no position of its own, so it sits at the Table's and has its y of 2.
  EXPECT_NEAR(engine.Find("Table/Hole")->transform().position().y, 2, 1e-6);
}

TEST_F(SceneLoaderTest, BadDataFailsTheLoadWithAMessageNamingFileAndPath) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Messages are matched as parts of the log, so most rows give just the telling piece. A bare
  // name is searched for at any depth, which is why "B" matches both A/B and A/C/B and is refused.
  // Two siblings with one name are refused even when nothing refers to them.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "sped": 1}]}]})", "Scenes/Test: A > Mover: unknown field 'sped'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "speed": "fast"}]}]})", "field 'speed' expects a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "mode": "Sideways"}]}]})", "field 'mode' expects one of Once Loop PingPong"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Mover", "target": {"ref": "Missing"}}]}]})", "reference 'Missing' not found"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "children": [{"name": "B"}]}],
          "components": [{"type": "Mover", "target": {"ref": "B"}}]}]})", "reference 'B' is ambiguous: A/B, A/C/B"},
      {R"({"objects": [{"name": "Panel", "children": [{"name": "CloseButton"}, {"name": "CloseButton"}]}]})", "Panel: two children are named 'CloseButton'"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "A: unknown key 'colour'"},
      {R"({"objects": [{"name": "A", "children": [{"prefab": "Prefabs/None"}]}]})", "prefab 'Prefabs/None' not found"},
      {R"({"objects": [ {"name": )", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // A fresh capture per row, so that a message logged for an earlier row cannot satisfy a later
    // one.
    test::LogCapture log;
    auto result = Build(c.json);
    EXPECT_FALSE(result.ok) << c.json;
    EXPECT_TRUE(log.Contains(c.message)) << "expected '" << c.message << "' for " << c.json;
    EXPECT_TRUE(engine.Objects().empty()) << "a failed load leaves nothing behind";
  }
}

TEST_F(SceneLoaderTest, DeeplyNestedObjectsAreRefusedBeforeAnythingIsBuilt) {
  // Wraps one Leaf in the given number of objects named A, so nested(60) is 61 levels deep, within
  // the limit of 64. Each "]}" in the second loop closes one children list and its object; the
  // last one closes the scene.
  auto nested = [](int depth) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"A\", \"children\": [";
    text += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
  };
  test::LogCapture log;
  EXPECT_TRUE(Build(nested(60)).ok) << "ordinary depths still load";
  // Removes the tree that loaded without waiting for a frame, so the final check for an empty
  // engine speaks for the refused load alone.
  for (GameObject* root : engine.RootObjects()) engine.DestroyImmediate(root);
  auto result = Build(nested(100000));  // deep enough to overflow the stack if it were built
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(log.Contains("Scenes/Test: objects nested deeper than 64"));
  EXPECT_TRUE(engine.Objects().empty());
}

TEST_F(SceneLoaderTest, PrefabInstancesOverrideAndKeepTheirOwnReferences) {
  WriteAsset("Prefabs/Spinner.json", R"({"object": {"name": "Spinner", "children": [{"name": "Arm"}],
    "components": [{"type": "Mover", "speed": 1, "target": {"ref": "Arm"}}]}})");
  // The scene's Mover entry is merged into the prefab's own: speed becomes 4, while target, which
  // it does not mention, is kept. "Arm" resolves inside the instance, to Table/Spinner1/Arm.
  auto result = Build(R"({"objects": [{"name": "Table", "children": [
    {"prefab": "Prefabs/Spinner", "name": "Spinner1", "position": [5, 0, 0],
     "components": [{"type": "Mover", "speed": 4}]}]}]})");
  ASSERT_TRUE(result.ok);
  engine.Wake(result.roots[0]);
  auto* mover = engine.Find("Table/Spinner1")->GetComponent<Mover>();
  EXPECT_FLOAT_EQ(mover->speed, 4);
  EXPECT_EQ(mover->target.get(), engine.Find("Table/Spinner1/Arm"));

  // A second copy has the prefab's speed of 1, so the override above changed that one instance and
  // not the prefab.
  GameObject* copy = engine.System<PrefabLibrary>().Instantiate("Prefabs/Spinner", {0, 1, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->GetComponent<Mover>()->speed, 1);
  EXPECT_FLOAT_EQ(copy->transform().position().y, 1);
}

TEST_F(SceneLoaderTest, SceneLoadsReplaceObjectsKeepSurvivorsAndReportProgress) {
  // Files live under Scenes/, while the scene manager is given the bare name. Keeper marks its
  // object in Awake, so it must already be awake before the second load starts.
  WriteAsset("Scenes/First.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Keeper"}]}, {"name": "Old"}]})");
  WriteAsset("Scenes/Second.json", R"({"objects": [{"name": "New"}]})");
  std::vector<std::string> loaded;
  engine.scenes().OnSceneLoaded.Join([&](const std::string& name) { loaded.push_back(name); });
  ASSERT_TRUE(engine.scenes().LoadScene("First"));
  EXPECT_NE(engine.Find("Old"), nullptr);

  auto op = engine.scenes().LoadSceneAsync("Second");
  std::vector<float> progress;
  // The limit of 10 frames makes a load that never finishes fail the test instead of hanging it.
  for (int i = 0; i < 10 && !op->isDone; ++i) {
    Frames(1);
    progress.push_back(op->progress);
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_GE(progress.size(), 3u) << "the load spreads over frames";
  // Progress may stand still between frames but must not fall back, and it has to end at exactly
  // 1.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(engine.Find("Old"), nullptr);
  EXPECT_NE(engine.Find("New"), nullptr);
  EXPECT_NE(engine.Find("Keeper"), nullptr);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Second");
  // One announcement per load, for the synchronous and the asynchronous one alike.
  EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));

  test::LogCapture log;
  EXPECT_FALSE(engine.scenes().LoadScene("Missing"));
  EXPECT_TRUE(log.Contains("scene Missing could not be loaded"));
  EXPECT_NE(engine.Find("New"), nullptr) << "a failed load keeps the current scene";
}

}  // namespace
}  // namespace vx
