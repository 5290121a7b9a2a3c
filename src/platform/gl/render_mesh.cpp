/*
 * Generates indexed triangle meshes on the CPU: unit shapes centred on the origin and flat-shaded
 * meshes from given triangles. Box and Plane are built from AddQuad, Ring and the cylinder's caps
 * from AddDisc. Both helpers append to the mesh and offset their indices by the vertices already
 * there, so parts can be combined in any order.
 */
#include "platform/gl/render_mesh.h"

#include <cmath>

namespace vx {
namespace {

// u and v are the full edges from the origin corner. Each quad has its own four vertices, so
// neighbouring faces keep sharp normals.
void AddQuad(RenderMesh& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({origin, normal, {0, 0}});
  m.vertices.push_back({origin + u, normal, {1, 0}});
  m.vertices.push_back({origin + u + v, normal, {1, 1}});
  m.vertices.push_back({origin + v, normal, {0, 1}});
  // Wind so that cross(edge1, edge2) points along the normal.
  const bool along = Vec3::Dot(Vec3::Cross(u, v), normal) > 0;
  if (along) m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A flat disc (or annulus when inner > 0) at height y facing up or down.
void AddDisc(RenderMesh& m, float y, float outer, float inner, int slices, bool up) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 normal{0, up ? 1.0f : -1.0f, 0};
  // One extra pair repeats the first angle. The default ring of 48 slices has 98 vertices and 96
  // triangles. With inner 0 the inner points all meet at the centre and one triangle per slice has
  // no area.
  for (int i = 0; i <= slices; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
    const float c = std::cos(a), s = std::sin(a);
    m.vertices.push_back({{c * outer, y, s * outer}, normal, {0.5f + c * outer, 0.5f + s * outer}});
    m.vertices.push_back({{c * inner, y, s * inner}, normal, {0.5f + c * inner, 0.5f + s * inner}});
  }
  for (int i = 0; i < slices; ++i) {
    const std::uint32_t o0 = base + 2 * i, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
    // Going round with the angle (x towards z) is clockwise seen from +y.
    if (up) m.indices.insert(m.indices.end(), {o0, i0, o1, o1, i0, i1});
    else m.indices.insert(m.indices.end(), {o0, o1, i0, o1, i1, i0});
  }
}

}  // namespace

// Both counts must be above zero, as they are divisors. The defaults give 33 * 17 = 561 vertices
// and 3072 indices.
RenderMesh RenderMesh::Sphere(int slices, int stacks) {
  RenderMesh m;
  for (int j = 0; j <= stacks; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(stacks);
    const float phi = v * kPi;  // from the top
    // The last column repeats the first position with u = 1, so the texture does not run backwards
    // across the seam.
    for (int i = 0; i <= slices; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(slices);
      const float theta = u * 2 * kPi;
      Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      m.vertices.push_back({n * 0.5f, n, {u, 1 - v}});
    }
  }
  const auto row = static_cast<std::uint32_t>(slices + 1);
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      const std::uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      // a (top row) -> c (below) -> b: counter-clockwise seen from outside.
      m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
    }
  return m;
}

RenderMesh RenderMesh::Box() {
  RenderMesh m;
  const float h = 0.5f;
  AddQuad(m, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
  AddQuad(m, {h, -h, h}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  AddQuad(m, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
  AddQuad(m, {-h, h, h}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  AddQuad(m, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  AddQuad(m, {-h, -h, h}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  return m;
}

// Radius 0.5 and height 1 along y. The caps get their own vertices because their normals differ
// from the side's at the shared rim.
RenderMesh RenderMesh::Cylinder(int slices) {
  RenderMesh m;
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int i = 0; i <= slices; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(slices);
    const float a = u * 2 * kPi;
    const Vec3 n{std::cos(a), 0, std::sin(a)};
    m.vertices.push_back({{n.x * 0.5f, -0.5f, n.z * 0.5f}, n, {u, 0}});
    m.vertices.push_back({{n.x * 0.5f, 0.5f, n.z * 0.5f}, n, {u, 1}});
  }
  for (int i = 0; i < slices; ++i) {
    const std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    m.indices.insert(m.indices.end(), {b0, t0, b1, b1, t0, t1});
  }
  AddDisc(m, 0.5f, 0.5f, 0, slices, true);
  AddDisc(m, -0.5f, 0.5f, 0, slices, false);
  return m;
}

RenderMesh RenderMesh::Plane() {
  RenderMesh m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  // Texture coordinates follow x and z like every flat surface of the table.
  for (auto& v : m.vertices) v.uv = {v.position.x + 0.5f, v.position.z + 0.5f};
  return m;
}

// A ratio of 0 gives a full disc and 1 a ring without width; values outside are clamped.
RenderMesh RenderMesh::Ring(float inner_ratio, int slices) {
  RenderMesh m;
  AddDisc(m, 0, 0.5f, 0.5f * Clamp01(inner_ratio), slices, true);
  return m;
}

// Vertices are not shared, so each triangle keeps its own normal: two triangles with a common edge
// yield six vertices. The normal follows the given winding, so callers choose the front side by
// index order.
RenderMesh RenderMesh::FromTriangles(const std::vector<Vec3>& positions, const std::vector<int>& indices) {
  RenderMesh m;
  const int count = static_cast<int>(positions.size());
  // Adding 2 on the left avoids unsigned wrap-around for an empty list. Eight indices give two
  // triangles and the last two are ignored.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count) continue;
    const Vec3 a = positions[i0], b = positions[i1], c = positions[i2];
    const Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& p : {a, b, c}) m.vertices.push_back({p, n, {p.x, p.z}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  return m;
}

}  // namespace vx
