#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace vx {

/// Triangles to draw, on the CPU: position, normal and texture coordinate per vertex. Front faces wind
/// counter-clockwise around their outward normal (right-hand rule); the renderer turns that into
/// what the left-handed camera sees.
struct RenderMesh {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  /// Unit shapes, as MeshRenderer describes them.
  static RenderMesh Sphere(int slices = 32, int stacks = 16);
  static RenderMesh Box();
  static RenderMesh Cylinder(int slices = 32);
  static RenderMesh Plane();
  static RenderMesh Ring(float inner_ratio, int slices = 48);
  /// Given triangles with flat normals; texture coordinates follow x and z (tiles repeat per unit).
  /// Indices out of range and incomplete triangles are left out.
  static RenderMesh FromTriangles(const std::vector<Vec3>& positions, const std::vector<int>& indices);
};

}  // namespace vx
