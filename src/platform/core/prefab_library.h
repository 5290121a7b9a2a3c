#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"

namespace vx {

class Engine;
class GameObject;
class Transform;

/// Prefab resources ("Prefabs/Levels/Level3"), parsed once and instantiated on demand.
class PrefabLibrary : public EngineSystem {
 public:
  explicit PrefabLibrary(Engine& engine) : engine_(engine) {}

  /// A new awake copy of the prefab's root under parent; null (with a warning naming the prefab
  /// and the error) when it is missing or broken.
  GameObject* Instantiate(std::string_view prefab_path, Transform* parent = nullptr);
  GameObject* Instantiate(std::string_view prefab_path, const Vec3& position, Transform* parent = nullptr);
  /// The parsed document, or null when missing or not JSON.
  const nlohmann::json* Document(std::string_view prefab_path);
  bool Exists(std::string_view prefab_path);

 private:
  Engine& engine_;
  std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> cache_;
};

}  // namespace vx
