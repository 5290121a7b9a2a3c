#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vx {

class Engine;
class GameObject;
class Transform;

/// Builds objects from a scene or prefab document (JSON). The document is
///   {"objects": [ OBJECT, ... ]}            a scene, or a prefab with several roots
///   {"object": OBJECT}                      a prefab with one root
/// and an OBJECT is
///   {"name": "Ball", "tag": "Ball", "active": true, "position": [x,y,z], "rotation": [x,y,z]
///    (Euler degrees), "scale": [x,y,z], "components": [{"type": "Rigidbody", FIELD: VALUE...}],
///    "children": [OBJECT...]}
/// or a prefab instance {"prefab": "Prefabs/Ball", ...the keys above, which override or add}.
/// A reference field is {"ref": "Path/Of/Object"} (levels may be skipped, see ObjectPath), resolved
/// within the document. Unknown types, fields, keys and references, duplicate names under one
/// parent and wrongly typed values fail the load; every message names the file and the path.
class SceneLoader {
 public:
  struct Result {
    bool ok = false;
    std::vector<GameObject*> roots;   // asleep: the caller wakes them with Engine::ResumeAwake
    std::vector<std::string> errors;  // already logged
  };

  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  /// Parses and builds; on failure nothing is left behind.
  Result Build(std::string_view json_text, std::string_view file_label, Transform* parent = nullptr);
  /// The same for an already parsed document.
  Result BuildDocument(const nlohmann::json& document, std::string_view file_label, Transform* parent = nullptr);

 private:
  Engine& engine_;
};

}  // namespace vx
