#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/gl/gl_mesh.h"

namespace vx {

/// The soft shadows of one frame, worked out on the CPU as flat shapes lying on the surfaces
/// that receive them (the tables' tops), so that they cost the software renderer one blended
/// pass over small areas instead of a shadow map read by every pixel.
///
/// - A box or cylinder casts the outline of its base and of its top pushed along the light onto
///   the surface (their convex hull), dark inside and fading out over a margin that widens with
///   the caster's height, like a penumbra.
/// - A ball casts the same kind of shape from its silhouette, plus a small dark contact spot
///   right under it.
/// - A caster counts only over a receiver whose top lies between the caster's bottom (a little
///   below, for rails sunk into the felt) and its top; the highest such receiver takes its
///   shadow, and the shadow is kept inside that receiver's bounds (nothing hangs over the floor
///   beside the table).
class SoftShadows {
 public:
  enum class Kind { Box, Cylinder, Ball };

  /// Starts a frame lit along `light_dir` (the way the light travels).
  void Begin(const Vec3& light_dir);
  /// A surface that takes shadows, by its world bounds.
  void AddReceiver(const Vec3& min, const Vec3& max);
  /// A unit shape (centred cube, cylinder or sphere of size 1) placed by `model`.
  void AddCaster(Kind kind, const Mat4& model);
  /// Appends the shadows as triangles: `solid` ones to be drawn with a plain texture, `spots`
  /// with uv over a round soft spot. Both with their darkness in the vertex alpha.
  void Build(std::vector<GlStreamMesh::Vertex>& solid, std::vector<GlStreamMesh::Vertex>& spots) const;

  /// The pool of light over the receivers: centre x/z and half sizes, zero sizes without any.
  struct Pool {
    float x = 0, z = 0, halfX = 0, halfZ = 0;
  };
  Pool pool() const;

  /// How dark the middle of a shadow is (alpha of its colour).
  static constexpr float kDarkness = 0.55f;

 private:
  struct Receiver {
    Vec3 min, max;
  };
  struct Caster {
    Kind kind;
    Mat4 model;
  };
  const Receiver* ReceiverFor(float bottom, float top, float x, float z) const;

  Vec3 light_{0, -1, 0};
  std::vector<Receiver> receivers_;
  std::vector<Caster> casters_;
};

}  // namespace vx
