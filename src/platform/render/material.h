#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine_system.h"
#include "platform/core/math.h"

namespace vx {

class Engine;

/// How a surface looks: a colour, an optional texture (a sprite or generated texture resource)
/// with an offset and scale (scrolling patterns tween the offset), transparency.
/// Materials are shared: every renderer naming "Materials/Ball-Blue" draws the same one.
/// File: assets/Materials/NAME.json {"color": "#RRGGBB", "texture": "Textures/Felt",
/// "textureOffset": [u, v], "textureScale": [u, v], "transparent": false, "emission": 0,
/// "alongLength": false}.
class Material {
 public:
  std::string name;
  Color color = Color::White();
  std::string texture;  // resource path, may be empty
  Vec2 textureOffset{0, 0};
  Vec2 textureScale{1, 1};
  bool transparent = false;
  float emission = 0;  // 0 lit normally, 1 fully self-lit
  /// On boxes: the texture laid on each face in units of the object's size, its u along the
  /// face's longer side (wood grain running along a rail), instead of once across each face.
  bool alongLength = false;
};

/// Loads and shares materials by resource path.
class MaterialLibrary : public EngineSystem {
 public:
  explicit MaterialLibrary(Engine&) {}
  /// The shared material; a missing or broken file gives a plain white material and one warning.
  std::shared_ptr<Material> Get(std::string_view resource_path);

 private:
  std::map<std::string, std::shared_ptr<Material>, std::less<>> cache_;
};

}  // namespace vx
