#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_mesh.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/soft_shadows.h"

namespace vx {

class Engine;
class GlTextureCache;
class MeshRenderer;
class Material;
class RenderInterpolation;
class ParticleBurst;
class TrailRenderer;

/// One camera's view of the scene, in the pixels of the framebuffer being drawn.
struct CameraView {
  Mat4 view;
  Mat4 projection;
  Vec3 position;
  Rect viewport;  ///< pixels, origin bottom left
  bool clearColor = true;
  bool clearDepth = true;
  Color background{0.1f, 0.1f, 0.12f, 1};
  /// True when no later camera relies on this one's depth clear (they all clear depth too): a
  /// camera that then sees nothing skips its clear.
  bool emptyDepthClearMayBeSkipped = false;
};

/// Draws the 3D scene for a camera: lit meshes (opaque first, then transparent ones back to
/// front), soft shadows of balls, rails and elements on the tables' tops (`SoftShadows`), trails
/// and particle bursts.
class GlSceneRenderer {
 public:
  /// `lit` draws matte surfaces, `shiny` those with a highlight (the balls).
  GlSceneRenderer(const GlApi& gl, GlProgram& lit, GlProgram& shiny, GlProgram& sprite, GlTextureCache& textures);
  ~GlSceneRenderer();

  /// Gathers what to draw this frame (once, however many cameras look at it).
  void Collect(Engine& engine, RenderInterpolation& poses);
  /// Draws what was collected as the camera sees it, into the bound framebuffer.
  void Draw(const CameraView& camera);
  /// Meshes drawn by the last Draw.
  int meshesDrawn() const { return meshes_drawn_; }
  /// Meshes left out by the last Draw because the camera could not see them.
  int meshesCulled() const { return meshes_culled_; }

 private:
  struct Item {
    const MeshRenderer* renderer = nullptr;
    const Material* material = nullptr;
    const GlMesh* mesh = nullptr;
    Mat4 model;
    Vec3 center;
    float radius = 1;  // of a sphere around everything it draws, for culling
    bool sphere = false;
  };
  struct CustomMesh {
    std::unique_ptr<GlMesh> mesh;
    std::uint64_t signature = 0;
    float radius = 0;  // farthest vertex from the local origin
    Vec3 lo, hi;       // local bounds
    bool seen = false;
  };
  /// The mesh and the radius of its shape in local units.
  const GlMesh* MeshFor(const MeshRenderer& renderer, float& local_radius);
  void DrawItem(const Item& item, const CameraView& camera);
  void DrawEffects(const CameraView& camera);

  const GlApi& gl_;
  GlProgram& lit_;
  GlProgram& shiny_;
  const GlProgram* in_use_ = nullptr;  // the lit program last bound by DrawItem
  GlProgram& sprite_;
  GlTextureCache& textures_;
  std::unique_ptr<GlMesh> sphere_, box_, cylinder_, plane_;
  std::map<int, std::unique_ptr<GlMesh>> rings_;  // by inner ratio in thousandths
  std::unordered_map<const MeshRenderer*, CustomMesh> custom_;
  GlStreamMesh effects_;
  GLuint soft_dot_ = 0;  // a round, soft-edged white spot (shadows, sparks)

  std::vector<Item> opaque_, transparent_;
  SoftShadows shadows_;
  std::vector<GlStreamMesh::Vertex> shadow_spots_;  // contact spots, over the soft dot
  std::vector<GlStreamMesh::Vertex> shadow_solid_;  // cast shapes, plain
  SoftShadows::Pool pool_;
  std::vector<const ParticleBurst*> bursts_;  // playing, this frame
  std::vector<const TrailRenderer*> trails_;  // with a ribbon to draw, this frame
  std::vector<GlStreamMesh::Vertex> trail_vertices_;  // world space, built per camera
  Engine* engine_ = nullptr;
  Vec3 light_dir_{0.25f, -1, 0.35f};
  Color light_color_ = Color::White();
  float ambient_ = 0.35f;
  bool shadows_on_ = true;
  int meshes_drawn_ = 0;
  int meshes_culled_ = 0;
};

}  // namespace vx
