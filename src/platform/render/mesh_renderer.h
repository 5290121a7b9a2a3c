#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

class Material;

/// What the renderer draws for an object: a shape scaled by the object's transform, with a
/// material. Shapes are unit sized (sphere of diameter 1, cube of side 1, cylinder of diameter 1
/// and height 1 along y, plane of 1 x 1 in x-z, ring: a flat annulus of outer diameter 1 whose
/// hole is `innerRatio` of it); "Mesh" draws the triangles given in vertices/indices (or, when
/// those are empty, the object's MeshCollider).
class MeshRenderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "MeshRenderer";
  enum class Shape { Sphere, Box, Cylinder, Plane, Ring, Mesh };

  void Bind(FieldBinder& b) override;
  void Awake() override;

  Shape shape = Shape::Box;
  std::string materialPath;  // "Materials/Felt"
  float innerRatio = 0.8f;
  bool castShadows = false;  // a sphere that is not a ball casts a shadow too (boxes and cylinders always do)
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  /// The shared material (white when none was named).
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(const std::string& resource_path);
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

 private:
  std::shared_ptr<Material> material_;
};

/// The scene's directional light and its soft ambient.
class Light : public Component {
 public:
  static constexpr std::string_view kTypeName = "Light";
  void Bind(FieldBinder& b) override;
  Color color = Color::White();
  float intensity = 1.0f;
  float ambient = 0.35f;
  bool shadows = true;
};

}  // namespace vx
