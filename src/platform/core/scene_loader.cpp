/*
 * Turns a JSON document into a tree of game objects and keeps it only if no error was found.
 * BuildDocument checks the nesting, suspends Awake and hands each top entry to BuildObject, which
 * creates an object or instantiates a prefab, applies its keys and components, and recurses into
 * the children. JsonBinder fills component fields and queues references, which are resolved once
 * the objects they may name exist. Nested prefab builds add to the same error list, so one error
 * anywhere destroys all the roots. After a success the caller must wake the roots.
 */
#include "platform/core/scene_loader.h"

#include <algorithm>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/prefab_library.h"

namespace vx {
using nlohmann::json;
namespace {

// Ends the recursion of a prefab that contains itself. The outer document has depth 0 and each
// prefab adds 1, so sixteen nested levels are built and the next is refused.
constexpr int kMaxPrefabDepth = 16;
// Deepest nesting of objects in one document: building, naming and destroying walk the tree by
// recursion, so a hostile document must be refused before it is built.
constexpr int kMaxObjectDepth = 64;

// Nesting depth of the document's objects ("objects"/"object", then "children"), without recursion.
int ObjectDepth(const json& doc) {
  // Entries still to visit, each with its depth. The pointers lead into doc, which is not changed
  // meanwhile.
  std::vector<std::pair<const json*, int>> stack;
  auto push_children = [&](const json& list, int depth) {
    if (list.is_array())
      for (const auto& child : list) stack.push_back({&child, depth});
  };
  // Top entries count as depth 1, so a root with a child and a grandchild gives 3.
  if (doc.is_object() && doc.contains("objects")) push_children(doc["objects"], 1);
  if (doc.is_object() && doc.contains("object")) stack.push_back({&doc["object"], 1});
  int deepest = 0;
  while (!stack.empty()) {
    // This copies the pair, so entry and depth stay valid after the pop.
    auto [entry, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    // One level past the limit is enough for the caller to refuse, so the rest is not visited.
    if (deepest > kMaxObjectDepth) break;
    if (entry->is_object() && entry->contains("children")) push_children((*entry)["children"], depth + 1);
  }
  return deepest;
}

// A reference read from JSON but not looked up yet, since its target may be built later. The
// setter returns false when it can't use the object found, and where names the field for the error
// text.
struct PendingRef {
  std::string path;
  std::function<bool(GameObject*)> setter;
  std::string where;
};

/// One build: its objects, its pending references, its errors.
struct BuildContext {
  Engine& engine;
  std::string file;
  // Belongs to the outermost build's Result; contexts for nested prefabs refer to the same list,
  // so their errors fail the whole build.
  std::vector<std::string>& errors;
  std::vector<PendingRef> refs;
  // Top-level objects only. References are searched from here down, and a failed build is undone
  // by destroying these.
  std::vector<GameObject*> roots;
  int depth = 0;

  void Error(const std::string& where, const std::string& what) {
    errors.push_back(file + ": " + where + ": " + what);
  }
};

// Demands exactly n numbers. Elements are stored as they are read, so after a false result out may
// be partly overwritten and must not be relied on.
bool ReadFloats(const json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes hex text or a list of three or four numbers; hex digits are 0-255 per channel, list values
// are used as given.
bool ReadColor(const json& v, Color& out) {
  if (v.is_string()) {  // "#RRGGBB" or "#RRGGBBAA"
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    int bytes[4] = {0, 0, 0, 255};
    // i steps over digit pairs behind the '#'. For "#FF8000", i = 0, 2, 4 fills bytes with 255,
    // 128, 0, and the alpha keeps its preset 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      bytes[i / 2] = hi * 16 + lo;
    }
    out = Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
  }
  float c[4] = {1, 1, 1, 1};
  // A list of three fails the first call on its size, before anything is written, so c[3] is still
  // 1 and the colour is opaque.
  if (ReadFloats(v, c, 4) || ReadFloats(v, c, 3)) {
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return false;
}

/// Binds one component's settings from its JSON entry.
class JsonBinder : public FieldBinder {
 public:
  // entry and ctx are held by reference, so both must outlive the binder.
  JsonBinder(const json& entry, BuildContext& ctx, std::string where)
      : entry_(entry), ctx_(ctx), where_(std::move(where)) {}

  void Field(std::string_view name, bool& v) override {
    Read(name, [&](const json& j) { return j.is_boolean() ? (v = j.get<bool>(), true) : false; }, "true or false");
  }
  void Field(std::string_view name, int& v) override {
    Read(name, [&](const json& j) {
      // A float with a whole value is accepted too: 3.0 is read as 3, while 3.5 is refused.
      if (!j.is_number_integer() && !(j.is_number_float() && j.get<double>() == static_cast<int>(j.get<double>())))
        return false;
      v = static_cast<int>(j.get<double>());
      return true;
    }, "a whole number");
  }
  void Field(std::string_view name, float& v) override {
    Read(name, [&](const json& j) { return j.is_number() ? (v = j.get<float>(), true) : false; }, "a number");
  }
  void Field(std::string_view name, std::string& v) override {
    Read(name, [&](const json& j) { return j.is_string() ? (v = j.get<std::string>(), true) : false; }, "a text");
  }
  void Field(std::string_view name, Vec2& v) override {
    Read(name, [&](const json& j) { return ReadFloats(j, &v.x, 2); }, "[x, y]");
  }
  void Field(std::string_view name, Vec3& v) override {
    Read(name, [&](const json& j) { return ReadFloats(j, &v.x, 3); }, "[x, y, z]");
  }
  void Field(std::string_view name, Color& v) override {
    Read(name, [&](const json& j) { return ReadColor(j, v); }, "[r, g, b, a] or \"#RRGGBBAA\"");
  }
  void Field(std::string_view name, Rect& v) override {
    Read(name, [&](const json& j) { return ReadFloats(j, &v.x, 4); }, "[x, y, width, height]");
  }
  void Field(std::string_view name, std::vector<int>& v) override { List(name, v, "whole numbers"); }
  void Field(std::string_view name, std::vector<float>& v) override { List(name, v, "numbers"); }
  void Field(std::string_view name, std::vector<std::string>& v) override { List(name, v, "texts"); }
  void Field(std::string_view name, std::vector<Vec3>& v) override {
    Read(name, [&](const json& j) {
      if (!j.is_array()) return false;
      // Filled apart from v, so one bad item leaves the field's old list whole.
      std::vector<Vec3> out(j.size());
      for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloats(j[i], &out[i].x, 3)) return false;
      v = std::move(out);
      return true;
    }, "a list of [x, y, z]");
  }

  /// Keys nobody asked for are errors (a typo must not silently fall back to a default).
  void CheckUnknown() {
    // Meaningful only after Bind, when seen_ holds each name the component asked for. "type" and
    // "enabled" are exempt because ApplyComponents reads them itself.
    for (auto it = entry_.begin(); it != entry_.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && !seen_.count(it.key()))
        ctx_.Error(where_, "unknown field '" + it.key() + "'");
  }

 protected:
  // The position in names is the stored value, so names must follow the enum's numbering from 0.
  // With names "Left", "Right", both "Right" and 1 give 1.
  void EnumField(std::string_view name, int& value, const std::vector<std::string_view>& names) override {
    std::string expected = "one of";
    for (auto n : names) expected += " " + std::string(n);
    Read(name, [&](const json& j) {
      if (j.is_string()) {
        for (size_t i = 0; i < names.size(); ++i)
          if (names[i] == j.get<std::string>()) return (value = static_cast<int>(i), true);
        return false;
      }
      if (j.is_number_integer() && j.get<int>() >= 0 && j.get<size_t>() < names.size())
        return (value = j.get<int>(), true);
      return false;
    }, expected);
  }
  void ReferenceField(std::string_view name, RefSetter setter) override {
    Read(name, [&](const json& j) {
      // Null needs no lookup, so the field is cleared at once.
      if (j.is_null()) return setter(nullptr);
      if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) return false;
      // The setter is moved out, which is fine because Read calls this lambda at most once. The
      // object is looked up later by ResolveRefs.
      ctx_.refs.push_back({j["ref"].get<std::string>(), std::move(setter), where_ + "." + std::string(name)});
      return true;
    }, "{\"ref\": \"Path/To/Object\"} or null");
  }
  void ReferenceListField(std::string_view name, std::function<void(size_t)> resize,
                          std::function<bool(size_t, GameObject*)> setter) override {
    Read(name, [&](const json& j) {
      if (!j.is_array()) return false;
      // Resized before any setter runs, so each index queued below already has a slot.
      resize(j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        const json& item = j[i];
        // A null item keeps its slot as resize left it, so later items keep their indices.
        if (item.is_null()) continue;
        if (!item.is_object() || !item.contains("ref") || !item["ref"].is_string()) return false;
        // Each item needs its own copy of the setter together with its index, because they run one
        // by one in ResolveRefs.
        ctx_.refs.push_back({item["ref"].get<std::string>(), [setter, i](GameObject* t) { return setter(i, t); },
                             where_ + "." + std::string(name) + "[" + std::to_string(i) + "]"});
      }
      return true;
    }, "a list of {\"ref\": ...}");
  }

 private:
  template <class F>
  void Read(std::string_view name, F&& read, std::string_view expected) {
    std::string key(name);
    // Recorded even when the key is absent or its value is wrong, so a bad value is not reported a
    // second time as an unknown field.
    seen_.insert(key);
    auto it = entry_.find(key);
    // An absent key leaves the field untouched: a new component keeps its default, and a prefab's
    // component keeps the prefab's value.
    if (it == entry_.end()) return;
    if (!read(*it)) ctx_.Error(where_, "field '" + key + "' expects " + std::string(expected));
  }
  template <class T>
  void List(std::string_view name, std::vector<T>& v, std::string_view expected) {
    Read(name, [&](const json& j) {
      if (!j.is_array()) return false;
      std::vector<T> out;
      for (const auto& item : j) {
        if constexpr (std::is_same_v<T, std::string>) {
          if (!item.is_string()) return false;
        } else if constexpr (std::is_same_v<T, int>) {
          // Stricter than the single int field: 3.0 is refused in a list.
          if (!item.is_number_integer()) return false;
        } else {
          if (!item.is_number()) return false;
        }
        out.push_back(item.get<T>());
      }
      v = std::move(out);
      return true;
    }, std::string("a list of ") + std::string(expected));
  }

  const json& entry_;
  BuildContext& ctx_;
  std::string where_;
  std::set<std::string> seen_;
};

// Declared early because ApplyObjectKeys calls it for children while it calls ApplyObjectKeys
// itself.
void BuildObject(BuildContext& ctx, const json& entry, Transform* parent, const std::string& where, bool top);

// Must run after all objects of the context are built, so a reference may point to an object that
// comes later in the document. Each path has to match exactly one object under the context's
// roots.
void ResolveRefs(BuildContext& ctx) {
  for (auto& ref : ctx.refs) {
    auto found = ObjectPath::FindAll(ctx.roots, ref.path);
    // With one match, getting past this line means the setter refused the object, which is the
    // last case of the message below.
    if (found.size() == 1 && ref.setter(found[0])) continue;
    ctx.Error(ref.where, found.empty() ? "reference '" + ref.path + "' not found"
                         : found.size() > 1 ? "reference '" + ref.path + "' is ambiguous: " + ObjectPath::Describe(found)
                                            : "'" + ref.path + "' lacks the component this field needs");
  }
  ctx.refs.clear();
}

// For a prefab instance, an entry changes the component of the same type that the prefab brought
// along; for a plain object each entry adds a new one, even when a type repeats.
void ApplyComponents(BuildContext& ctx, GameObject& object, const json& list, const std::string& where,
                     bool merge_into_existing) {
  if (!list.is_array()) {
    ctx.Error(where, "'components' must be a list");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    std::string at = where + ".components[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      ctx.Error(at, "a component needs a \"type\"");
      // Skips only this entry, so the errors of the others are still found in the same run.
      continue;
    }
    std::string type = entry["type"].get<std::string>();
    at = where + " > " + type;
    Component* target = nullptr;
    // There is no early exit, so if the object has several components of the type, the last one is
    // the target.
    if (merge_into_existing)
      for (auto& c : object.components())
        if (c->typeName() == type) target = c.get();
    if (target == nullptr) {
      auto created = ctx.engine.registry().Create(type);
      if (!created) {
        ctx.Error(at, "unknown component type '" + type + "'");
        continue;
      }
      target = object.AttachComponent(std::move(created), type);
    }
    if (entry.contains("enabled")) {
      if (entry["enabled"].is_boolean()) target->SetEnabled(entry["enabled"].get<bool>());
      else ctx.Error(at, "field 'enabled' expects true or false");
    }
    // The order matters: Bind asks for the fields and thereby fills the binder's list of known
    // names, which CheckUnknown then compares with the entry.
    JsonBinder binder(entry, ctx, at);
    target->Bind(binder);
    binder.CheckUnknown();
  }
}

// Applies what the entry states and leaves the rest alone, so on a prefab instance absent keys
// keep the prefab's values.
void ApplyObjectKeys(BuildContext& ctx, GameObject& object, const json& entry, const std::string& where,
                     bool is_instance) {
  // A key added to the format must be listed here too, or it is reported as unknown. "name" and
  // "prefab" are listed but handled in BuildObject.
  static const std::set<std::string> kKeys = {"name", "tag", "active", "position", "rotation",
                                              "scale", "components", "children", "prefab"};
  for (auto it = entry.begin(); it != entry.end(); ++it)
    if (!kKeys.count(it.key())) ctx.Error(where, "unknown key '" + it.key() + "'");
  if (auto it = entry.find("tag"); it != entry.end()) {
    if (it->is_string()) object.SetTag(it->get<std::string>());
    else ctx.Error(where, "'tag' must be a text");
  }
  // Shared by the three keys below; a successful read overwrites all three components, so nothing
  // carries over from one key to the next.
  Vec3 v;
  if (auto it = entry.find("position"); it != entry.end()) {
    if (ReadFloats(*it, &v.x, 3)) object.transform().SetLocalPosition(v);
    else ctx.Error(where, "'position' must be [x, y, z]");
  }
  if (auto it = entry.find("rotation"); it != entry.end()) {
    if (ReadFloats(*it, &v.x, 3)) object.transform().SetLocalEulerAngles(v);
    else ctx.Error(where, "'rotation' must be [x, y, z] degrees");
  }
  if (auto it = entry.find("scale"); it != entry.end()) {
    if (ReadFloats(*it, &v.x, 3)) object.transform().SetLocalScale(v);
    else ctx.Error(where, "'scale' must be [x, y, z]");
  }
  if (auto it = entry.find("active"); it != entry.end()) {
    if (it->is_boolean()) object.SetActive(it->get<bool>());
    else ctx.Error(where, "'active' must be true or false");
  }
  if (auto it = entry.find("components"); it != entry.end())
    ApplyComponents(ctx, object, *it, where, is_instance);
  if (auto it = entry.find("children"); it != entry.end()) {
    if (!it->is_array()) {
      ctx.Error(where, "'children' must be a list");
    } else {
      // On a prefab instance these children are added to those the prefab already has; a name used
      // twice is caught by CheckSiblingNames.
      for (const auto& child : *it) BuildObject(ctx, child, &object.transform(), where, false);
    }
  }
}

// Builds the prefab's root under parent and returns it, or null after reporting an error. The keys
// of entry other than "prefab" are left to BuildObject, which applies them on top.
GameObject* InstantiatePrefab(BuildContext& ctx, const json& entry, Transform* parent, const std::string& where) {
  // A value that is not text becomes an empty path, for which no document is found, so it ends in
  // the error below.
  std::string path = entry["prefab"].is_string() ? entry["prefab"].get<std::string>() : "";
  if (ctx.depth >= kMaxPrefabDepth) {
    ctx.Error(where, "prefabs nested too deep at '" + path + "'");
    return nullptr;
  }
  const json* doc = ctx.engine.System<PrefabLibrary>().Document(path);
  if (doc == nullptr) {
    ctx.Error(where, "prefab '" + path + "' not found or not readable");
    return nullptr;
  }
  // The prefab's own references resolve inside the prefab.
  BuildContext inner{ctx.engine, path, ctx.errors, {}, {}, ctx.depth + 1};
  // Two forms are accepted: {"object": {...}} or an "objects" list with exactly one entry, since
  // an instance stands for a single object.
  const json* root = doc->contains("object") ? &(*doc)["object"] : nullptr;
  if (root == nullptr && doc->contains("objects") && (*doc)["objects"].is_array() && (*doc)["objects"].size() == 1)
    root = &(*doc)["objects"][0];
  if (root == nullptr) {
    ctx.Error(where, "prefab '" + path + "' must have one root object");
    return nullptr;
  }
  // The object path starts afresh, because errors inside are labelled with the prefab's path in
  // place of the outer file.
  BuildObject(inner, *root, parent, "", true);
  // Done before the outer entry's overrides are applied, so references in those overrides wait in
  // the outer context and can reach the whole outer document.
  ResolveRefs(inner);
  return inner.roots.empty() ? nullptr : inner.roots.front();
}

// Builds one entry and, through ApplyObjectKeys, everything below it. top marks the objects to
// record as roots of the context; children are reached through their parents.
void BuildObject(BuildContext& ctx, const json& entry, Transform* parent, const std::string& parent_where, bool top) {
  if (!entry.is_object()) {
    ctx.Error(parent_where.empty() ? "objects" : parent_where, "an object entry must be a JSON object");
    return;
  }
  GameObject* object = nullptr;
  bool is_instance = entry.contains("prefab");
  std::string name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
  if (is_instance) {
    object = InstantiatePrefab(ctx, entry, parent, parent_where);
    if (object == nullptr) return;
    // Renamed before the error path is formed and before outer references are resolved, so both
    // use the instance's name. Without a "name" the prefab's own stays.
    if (!name.empty()) object->SetName(name);
  } else {
    if (name.empty()) {
      ctx.Error(parent_where.empty() ? "objects" : parent_where, "an object needs a \"name\"");
      name = "Object";
    }
    object = ctx.engine.CreateObject(name, parent);
  }
  if (top) ctx.roots.push_back(object);
  // Gives paths such as "Menu/Play"; ApplyComponents extends them to "Menu/Play > Button" and a
  // field adds ".target".
  std::string where = parent_where.empty() ? object->name() : parent_where + "/" + object->name();
  ApplyObjectKeys(ctx, *object, entry, where, is_instance);
}

// Keeps full paths unique, as two equal siblings could not be told apart by name. It runs on the
// finished tree, so children from a prefab and those added by its instance are compared together.
void CheckSiblingNames(BuildContext& ctx, const std::vector<GameObject*>& roots) {
  for (GameObject* root : roots)
    root->VisitTree([&](GameObject& o) {
      std::set<std::string> names;
      for (Transform* child : o.transform().children())
        if (!names.insert(child->gameObject().name()).second)
          ctx.Error(o.Path(), "two children are named '" + child->gameObject().name() + "'");
      return true;
    });
  std::set<std::string> root_names;
  // Only roots without a parent are compared with each other here.
  for (GameObject* root : roots)
    if (root->transform().parent() == nullptr && !root_names.insert(root->name()).second)
      ctx.Error("objects", "two root objects are named '" + root->name() + "'");
}

}  // namespace

SceneLoader::Result SceneLoader::Build(std::string_view json_text, std::string_view file_label, Transform* parent) {
  // Exceptions are off, so bad text gives a discarded value, tested next; comments in the JSON are
  // allowed.
  json doc = json::parse(json_text.begin(), json_text.end(), nullptr, false, true);
  if (doc.is_discarded()) {
    Result result;
    result.errors.push_back(std::string(file_label) + ": not valid JSON");
    Log::Warning(result.errors.back());
    return result;
  }
  return BuildDocument(doc, file_label, parent);
}

SceneLoader::Result SceneLoader::BuildDocument(const json& doc, std::string_view file_label, Transform* parent) {
  Result result;
  // Checked before the first object is created, so a refusal has nothing to undo.
  if (ObjectDepth(doc) > kMaxObjectDepth) {
    result.errors.push_back(std::string(file_label) + ": objects nested deeper than " + std::to_string(kMaxObjectDepth));
    Log::Warning(result.errors.back());
    return result;
  }
  // ctx.errors refers to result.errors, so errors found during the build show up in the result
  // directly.
  BuildContext ctx{engine_, std::string(file_label), result.errors, {}, {}, 0};
  // Both ways out below must call ResumeAwake to match this.
  engine_.SuspendAwake();
  if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) {
    for (const auto& entry : doc["objects"]) BuildObject(ctx, entry, parent, "", true);
  } else if (doc.is_object() && doc.contains("object")) {
    BuildObject(ctx, doc["object"], parent, "", true);
  } else {
    ctx.Error("document", "expected {\"objects\": [...]} or {\"object\": {...}}");
  }
  // Needs the complete tree, as does ResolveRefs after it. Both only add errors, so one run
  // reports bad entries, equal names and broken references together.
  CheckSiblingNames(ctx, ctx.roots);
  ResolveRefs(ctx);
  if (!result.errors.empty()) {
    for (const auto& e : result.errors) Log::Warning(e);
    // Destroyed while Awake is still suspended. result.roots stays empty, so the caller gets no
    // pointers to the destroyed objects.
    for (GameObject* root : ctx.roots) engine_.DestroyImmediate(root);
    engine_.ResumeAwake();
    return result;
  }
  result.ok = true;
  result.roots = ctx.roots;
  engine_.ResumeAwake();  // the caller wakes the roots (Engine::Wake) when it is ready
  return result;
}

}  // namespace vx
