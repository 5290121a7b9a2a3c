#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/render/render_texture.h"

namespace vx {

class Engine;

/// The render textures of an engine by name: a camera that renders into "TableView" and the
/// image that shows it meet here.
class RenderTextureLibrary : public EngineSystem {
 public:
  explicit RenderTextureLibrary(Engine&) {}

  /// The texture so named, created at the given size when new (an existing one keeps its size).
  std::shared_ptr<RenderTexture> GetOrCreate(std::string_view name, int width, int height);
  /// Null when no texture has that name.
  std::shared_ptr<RenderTexture> Find(std::string_view name) const;

 private:
  std::map<std::string, std::shared_ptr<RenderTexture>, std::less<>> textures_;
};

}  // namespace vx
