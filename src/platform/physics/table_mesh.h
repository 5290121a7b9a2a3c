#pragma once
#include <vector>

#include "platform/core/math.h"

namespace vx {

/// Vertex and index lists of a triangle mesh (three indices a triangle).
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
};

/// Meshes for table pieces.
class TableMesh {
 public:
  /// A round hole: its center on the floor (x, z) and its radius.
  struct Hole {
    float x = 0, z = 0, radius = 0;
  };
  /// A flat floor at y = 0, `width` along x and `depth` along z, centred on the origin, with the
  /// holes cut through it (each a polygon of `segments` corners on its circle). Triangles face up
  /// ((b - a) x (c - a) points to +y). Holes that overlap another hole or reach the border are left
  /// out with a warning; a floor without a valid size gives an empty mesh and a warning.
  static MeshData FloorWithHoles(float width, float depth, const std::vector<Hole>& holes, int segments = 24);
};

}  // namespace vx
