/*
 * Loads prefab documents through a cache and builds copies of them. Both Instantiate overloads
 * wrap the prefab path in a one-object document, let SceneLoader build it, and wake the root only
 * after the build has succeeded.
 */
#include "platform/core/prefab_library.h"

#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_loader.h"

namespace vx {

const nlohmann::json* PrefabLibrary::Document(std::string_view prefab_path) {
  // A hit may hold null, which means an earlier load failed; the file is not tried again. Entries
  // are not removed here, so returned pointers last as long as the library.
  auto it = cache_.find(prefab_path);
  if (it != cache_.end()) return it->second.get();
  std::unique_ptr<nlohmann::json> doc;
  if (auto file = Resources::Locate(prefab_path, ".json")) {
    if (auto text = FileSystem::ReadText(*file)) {
      // The flags turn exceptions off, so bad text gives a discarded value, and allow comments in
      // the JSON.
      auto parsed = nlohmann::json::parse(*text, nullptr, false, true);
      if (!parsed.is_discarded()) doc = std::make_unique<nlohmann::json>(std::move(parsed));
      else Log::Warning("prefab " + std::string(prefab_path) + " is not valid JSON");
    }
  }
  // Missing prefabs are remembered too, so a broken reference warns once, not every frame.
  auto [pos, inserted] = cache_.emplace(std::string(prefab_path), std::move(doc));
  return pos->second.get();
}

bool PrefabLibrary::Exists(std::string_view prefab_path) { return Document(prefab_path) != nullptr; }

GameObject* PrefabLibrary::Instantiate(std::string_view prefab_path, Transform* parent) {
  const nlohmann::json* doc = Document(prefab_path);
  if (doc == nullptr) {
    Log::Warning("prefab not found: " + std::string(prefab_path));
    return nullptr;
  }
  // An entry with a "prefab" key takes the same route as a prefab nested in a scene, so its errors
  // and references are handled alike.
  nlohmann::json wrapper = {{"objects", nlohmann::json::array({{{"prefab", std::string(prefab_path)}}})}};
  SceneLoader loader(engine_);
  auto result = loader.BuildDocument(wrapper, prefab_path, parent);
  if (!result.ok || result.roots.empty()) return nullptr;
  engine_.Wake(result.roots.front());
  return result.roots.front();
}

GameObject* PrefabLibrary::Instantiate(std::string_view prefab_path, const Vec3& position, Transform* parent) {
  // Position first, then wake, so Awake sees where the object is.
  const nlohmann::json* doc = Document(prefab_path);
  if (doc == nullptr) {
    Log::Warning("prefab not found: " + std::string(prefab_path));
    return nullptr;
  }
  // The entry's position is applied after the prefab's own keys and so replaces the root's stored
  // one. It is set as a local position.
  nlohmann::json wrapper = {
      {"objects", nlohmann::json::array({{{"prefab", std::string(prefab_path)},
                                          {"position", {position.x, position.y, position.z}}}})}};
  SceneLoader loader(engine_);
  auto result = loader.BuildDocument(wrapper, prefab_path, parent);
  if (!result.ok || result.roots.empty()) return nullptr;
  engine_.Wake(result.roots.front());
  return result.roots.front();
}

}  // namespace vx
