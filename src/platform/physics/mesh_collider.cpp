#include "platform/physics/mesh_collider.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace vx {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::Bind(FieldBinder& b) {
  Collider::Bind(b);
  b.Field("vertices", mesh_.vertices);
  b.Field("triangles", mesh_.triangles);
  b.Field("floorSize", floor_size_);
  b.Field("floorHoles", floor_holes_);
  b.Field("holeSegments", hole_segments_);
}

namespace {

/// The floors built last: a table set up again (a level restarted, the solver's trials) gets its
/// floor without triangulating it anew. Its warnings, if any, were logged the first time.
struct FloorKey {
  Vec2 size;
  std::vector<Vec3> holes;
  int segments = 0;
  bool operator==(const FloorKey& o) const {
    return size.x == o.size.x && size.y == o.size.y && segments == o.segments && holes.size() == o.holes.size() &&
           std::equal(holes.begin(), holes.end(), o.holes.begin(),
                      [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; });
  }
};

const MeshData& Floor(const Vec2& size, const std::vector<Vec3>& floor_holes, int segments) {
  constexpr size_t kKept = 4;
  static std::deque<std::pair<FloorKey, MeshData>> built;  // the main thread's only
  FloorKey key{size, floor_holes, segments};
  for (const auto& [k, mesh] : built)
    if (k == key) return mesh;
  std::vector<TableMesh::Hole> holes;
  for (const Vec3& h : floor_holes) holes.push_back({h.x, h.y, h.z});
  if (built.size() == kKept) built.pop_back();
  built.emplace_front(std::move(key), TableMesh::FloorWithHoles(size.x, size.y, holes, segments));
  return built.front().second;
}

}  // namespace

void MeshCollider::Awake() {
  if (floor_size_.x == 0 && floor_size_.y == 0) return;
  if (!mesh_.vertices.empty())
    Log::Warning("MeshCollider on " + gameObject().Path() + ": both vertices and floorSize given; the floor is used");
  mesh_ = Floor(floor_size_, floor_holes_, hole_segments_);
}

void MeshCollider::SetMesh(MeshData mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) {
  const std::string where = "MeshCollider on " + gameObject().Path() + ": ";
  const size_t count = mesh_.vertices.size();
  if (count == 0 && mesh_.triangles.empty()) return nullptr;  // no mesh given yet
  if (mesh_.triangles.size() % 3 != 0)
    Log::Warning(where + "the triangle list is not a multiple of 3 long; the extra indices are ignored");
  std::vector<int> indices;
  size_t bad = 0;
  for (size_t t = 0; t + 2 < mesh_.triangles.size(); t += 3) {
    int a = mesh_.triangles[t], b = mesh_.triangles[t + 1], c = mesh_.triangles[t + 2];
    auto valid = [count](int i) { return i >= 0 && static_cast<size_t>(i) < count; };
    if (!valid(a) || !valid(b) || !valid(c) || a == b || b == c || a == c) {
      ++bad;
      continue;
    }
    indices.insert(indices.end(), {a, b, c});
  }
  if (bad > 0) Log::Warning(where + std::to_string(bad) + " triangles with wrong indices left out");
  if (indices.empty()) {
    Log::Warning(where + "no triangles; no shape");
    return nullptr;
  }
  std::vector<float> scaled;
  scaled.reserve(count * 3);
  for (const Vec3& v : mesh_.vertices) scaled.insert(scaled.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});

  // The previous shape (if any) is deleted by the caller after this returns; it does not read
  // its arrays when it goes, so they may be replaced now.
  scaled_vertices_ = std::move(scaled);
  indices_ = std::move(indices);
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(indices_.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(count);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(scaled_vertices_.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  auto arrays = std::make_unique<btTriangleIndexVertexArray>();
  arrays->addIndexedMesh(part, PHY_INTEGER);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
  // Balls rolling across the seams between triangles would bump on the inner edges without this.
  auto info = std::make_unique<btTriangleInfoMap>();
  btGenerateInternalEdgeInfo(shape.get(), info.get());
  arrays_ = std::move(arrays);
  edge_info_ = std::move(info);
  return shape;
}

}  // namespace vx
