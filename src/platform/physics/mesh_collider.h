#pragma once
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/table_mesh.h"

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace vx {

/// A static (or kinematic) triangle mesh in the object's local space, scaled by its world scale.
/// Data-file fields: vertices (list of [x, y, z]) and triangles (three indices a triangle), or a
/// generated floor: floorSize ([width, depth]), floorHoles (list of [x, z, radius]) and
/// holeSegments (24); plus the Collider fields. A dynamic body cannot be moved by a mesh.
class MeshCollider : public Collider {
 public:
  static constexpr std::string_view kTypeName = "MeshCollider";
  MeshCollider();
  ~MeshCollider() override;
  void Bind(FieldBinder& binder) override;
  void Awake() override;

  const MeshData& mesh() const { return mesh_; }
  void SetMesh(MeshData mesh);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) override;
  bool IsConcave() const override { return true; }

 private:
  MeshData mesh_;
  Vec2 floor_size_;
  std::vector<Vec3> floor_holes_;
  int hole_segments_ = 24;
  // Bullet reads the mesh from these arrays for as long as the shape lives.
  std::vector<float> scaled_vertices_;
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> arrays_;
  std::unique_ptr<btTriangleInfoMap> edge_info_;
};

}  // namespace vx
