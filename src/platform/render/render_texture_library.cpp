/*
 * Shares textures by name: callers asking for the same name get the same object, and the map's own
 * reference keeps it alive after they let go.
 */
#include "platform/render/render_texture_library.h"

namespace vx {

std::shared_ptr<RenderTexture> RenderTextureLibrary::GetOrCreate(std::string_view name, int width, int height) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  auto texture = std::make_shared<RenderTexture>(std::string(name), width, height);
  textures_.emplace(std::string(name), texture);
  return texture;
}

std::shared_ptr<RenderTexture> RenderTextureLibrary::Find(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace vx
