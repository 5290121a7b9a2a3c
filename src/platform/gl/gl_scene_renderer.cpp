/*
 * Turns the engine's scene into GL draw calls in two phases. Collect runs once per frame and fills
 * lists of meshes, bursts, trails and shadow triangles in world space; Draw then runs once per
 * camera and culls, sorts and draws from those lists. Within a Draw the order is opaque meshes,
 * then shadows, particles and trails, then see-through meshes. The lists hold raw pointers to
 * scene objects and cached meshes, so what was collected must outlive the frame's last Draw.
 * Collect must come first, since the effects read the engine's clock through the pointer it
 * stores.
 */
#include "platform/gl/gl_scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/image.h"
#include "platform/core/engine.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/gl/render_interpolation.h"
#include "platform/gl/render_mesh.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/trail_renderer.h"

namespace vx {
namespace {

std::unique_ptr<GlMesh> Make(const GlApi& gl, const RenderMesh& data) {
  auto mesh = std::make_unique<GlMesh>(gl);
  mesh->Upload(data);
  return mesh;
}

// The colour stays white everywhere and just the alpha falls off, so filtering at the rim brings
// in no dark fringe. Halfway out, r = 0.5 gives a = 0.25 * (3 - 1) = 0.5, stored as 127; the
// corners have r above 1 and clamp to 0.
Image SoftDot(int size) {
  Image image = Image::Filled(size, size, 0xFFFFFF00);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = Clamp01(1 - r);
      a = a * a * (3 - 2 * a);  // smooth edge, dense middle
      image.pixels[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
    }
  return image;
}

// The transposed inverse keeps normals perpendicular to their surface under uneven scale: with
// scale (2, 1, 1) a normal's x is halved, not doubled. The translation ends up in the bottom row,
// which the shader's mat3 drops; the shader also restores unit length.
Mat4 NormalMatrix(const Mat4& model) {
  const Mat4 inv = model.Inverse();
  Mat4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.at(r, c) = inv.at(c, r);
  return t;
}

// Hashes the raw bytes of both arrays, so a vertex edited in place is noticed without any change
// flag from the renderer. The cost is one pass over the whole mesh whenever MeshFor meets a custom
// shape.
std::uint64_t Signature(const std::vector<Vec3>& vertices, const std::vector<int>& indices) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(vertices.data(), vertices.size() * sizeof(Vec3));
  mix(indices.data(), indices.size() * sizeof(int));
  return h ^ (static_cast<std::uint64_t>(vertices.size()) << 32) ^ indices.size();
}

// Emits the triangles a-b-c and a-c-d, so the corners must go round the edge of the quad; swapping
// two of them gives a bow tie. Either winding works, because Draw turns face culling off before
// the effects.
void PushQuad(std::vector<GlStreamMesh::Vertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Color& ca,
              const Color& cb, const Color& cc, const Color& cd, Vec2 ua = {0, 0}, Vec2 ub = {1, 0},
              Vec2 uc = {1, 1}, Vec2 ud = {0, 1}) {
  const GlStreamMesh::Vertex va{a.x, a.y, a.z, ua.x, ua.y, ca.r, ca.g, ca.b, ca.a};
  const GlStreamMesh::Vertex vb{b.x, b.y, b.z, ub.x, ub.y, cb.r, cb.g, cb.b, cb.a};
  const GlStreamMesh::Vertex vc{c.x, c.y, c.z, uc.x, uc.y, cc.r, cc.g, cc.b, cc.a};
  const GlStreamMesh::Vertex vd{d.x, d.y, d.z, ud.x, ud.y, cd.r, cd.g, cd.b, cd.a};
  out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

const Material& DefaultMaterial() {
  // Static, because items keep its address after this function returns.
  static const Material white;
  return white;
}

}  // namespace

GlSceneRenderer::GlSceneRenderer(const GlApi& gl, GlProgram& lit, GlProgram& shiny, GlProgram& sprite,
                                 GlTextureCache& textures)
    : gl_(gl), lit_(lit), shiny_(shiny), sprite_(sprite), textures_(textures), effects_(gl) {
  sphere_ = Make(gl, RenderMesh::Sphere());
  box_ = Make(gl, RenderMesh::Box());
  cylinder_ = Make(gl, RenderMesh::Cylinder());
  plane_ = Make(gl, RenderMesh::Plane());
  // Upload hands out a bare id that the cache does not record, so this class owns the texture and
  // deletes it in its destructor.
  soft_dot_ = textures_.Upload(SoftDot(64), GlTextureCache::Wrap::Clamp);
}

GlSceneRenderer::~GlSceneRenderer() { gl_.DeleteTextures(1, &soft_dot_); }

const GlMesh* GlSceneRenderer::MeshFor(const MeshRenderer& r, float& local_radius) {
  local_radius = 0.8661f;  // half the diagonal of the unit cube holds every unit shape
  switch (r.shape) {
    case MeshRenderer::Shape::Sphere: return sphere_.get();
    case MeshRenderer::Shape::Box: return box_.get();
    case MeshRenderer::Shape::Cylinder: return cylinder_.get();
    case MeshRenderer::Shape::Plane: return plane_.get();
    case MeshRenderer::Shape::Ring: {
      // Rounding to thousandths lets nearly equal rings share a mesh: 0.4567 gives key 457 and a
      // ring of 0.457. The entries stay until this renderer is destroyed, so an animated ratio
      // adds up to 1001 of them.
      const int key = static_cast<int>(std::lround(Clamp01(r.innerRatio) * 1000));
      auto& ring = rings_[key];
      if (!ring) ring = Make(gl_, RenderMesh::Ring(static_cast<float>(key) / 1000.0f));
      return ring.get();
    }
    case MeshRenderer::Shape::Mesh: break;
  }
  const std::vector<Vec3>* vertices = &r.vertices;
  const std::vector<int>* indices = &r.indices;
  // A renderer without vertices of its own shows its collider's mesh, taking vertices and
  // triangles together so that the indices match. With neither, both arrays stay empty.
  if (r.vertices.empty()) {
    if (auto* collider = r.gameObject().GetComponent<MeshCollider>()) {
      vertices = &collider->mesh().vertices;
      indices = &collider->mesh().triangles;
    }
  }
  // Keyed by address, which a later renderer may reuse; the signature check below then replaces
  // the mesh if the content differs. Marking the entry as seen keeps it through the clean-up at
  // the end of Collect.
  CustomMesh& custom = custom_[&r];
  custom.seen = true;
  const std::uint64_t signature = Signature(*vertices, *indices);
  if (!custom.mesh || custom.signature != signature) {
    custom.mesh = Make(gl_, RenderMesh::FromTriangles(*vertices, *indices));
    custom.signature = signature;
    custom.radius = 0;
    // Starting from the first vertex, not from zero, keeps the local origin out of the bounds of a
    // mesh that lies away from it. The radius is measured from that origin all the same, because
    // the culling sphere is centred there.
    custom.lo = custom.hi = vertices->empty() ? Vec3{0, 0, 0} : vertices->front();
    for (const Vec3& v : *vertices) {
      custom.radius = std::max(custom.radius, v.Length());
      custom.lo = {std::min(custom.lo.x, v.x), std::min(custom.lo.y, v.y), std::min(custom.lo.z, v.z)};
      custom.hi = {std::max(custom.hi.x, v.x), std::max(custom.hi.y, v.y), std::max(custom.hi.z, v.z)};
    }
  }
  local_radius = custom.radius;
  return custom.mesh->empty() ? nullptr : custom.mesh.get();
}

void GlSceneRenderer::Collect(Engine& engine, RenderInterpolation& poses) {
  engine_ = &engine;
  poses.BeginRender();
  opaque_.clear();
  transparent_.clear();
  // Entries not marked again by MeshFor are erased at the end, so a renderer that is inactive for
  // one frame also loses its mesh and has it uploaded anew when it returns.
  for (auto& kv : custom_) kv.second.seen = false;

  // The defaults are set again on each call, so a light that was removed or disabled leaves
  // nothing behind.
  light_dir_ = Vec3{0.25f, -1, 0.35f}.Normalized();
  light_color_ = Color::White();
  ambient_ = 0.35f;
  shadows_on_ = true;
  if (Light* light = engine.FindObjectOfType<Light>(); light && light->IsActiveAndEnabled()) {
    light_dir_ = light->transform().forward().Normalized();
    // A negative intensity counts as dark, while there is no upper limit: red 0.8 at intensity 1.5
    // becomes 1.2.
    const float k = std::max(0.0f, light->intensity);
    light_color_ = {light->color.r * k, light->color.g * k, light->color.b * k, 1};
    ambient_ = Clamp01(light->ambient);
    shadows_on_ = light->shadows;
  }
  shadows_.Begin(light_dir_);

  for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
    if (!r->IsActiveAndEnabled()) continue;
    float local_radius = 1;
    const GlMesh* mesh = MeshFor(*r, local_radius);
    if (mesh == nullptr) continue;
    Item item;
    item.renderer = r;
    item.material = r->material() ? r->material().get() : &DefaultMaterial();
    item.mesh = mesh;
    item.model = poses.WorldMatrix(r->transform());
    item.center = item.model.TransformPoint({0, 0, 0});
    const Vec3 s = r->transform().lossyScale();
    // The largest absolute scale keeps the sphere around the shape however it is rotated or
    // mirrored: a box scaled (2, 0.1, -4) gets 0.8661 * 4, about 3.46.
    item.radius = local_radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    item.sphere = r->shape == MeshRenderer::Shape::Sphere;
    // A colour with alpha below 0.999 goes to the blended list even if the material is not flagged
    // transparent. The texture's own alpha is not looked at. See-through items neither take nor
    // cast shadows, as the loop moves on before that part.
    const bool see_through = item.material->transparent || item.material->color.a < 0.999f;
    (see_through ? transparent_ : opaque_).push_back(item);
    if (see_through) continue;
    // The tables' tops (opaque meshes) take shadows; standing shapes and rolling balls cast them
    // (a rolling ball without one floats), and so does whatever asks.
    if (r->shape == MeshRenderer::Shape::Mesh) {
      // MeshFor has just filled this entry. All eight corners are transformed, since after a
      // rotation any of them can be the extreme one on a world axis.
      const CustomMesh& custom = custom_[r];
      Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
      for (float x : {custom.lo.x, custom.hi.x})
        for (float y : {custom.lo.y, custom.hi.y})
          for (float z : {custom.lo.z, custom.hi.z}) {
            const Vec3 p = item.model.TransformPoint({x, y, z});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
          }
      shadows_.AddReceiver(lo, hi);
      continue;
    }
    // Tested after the receivers are added, so turning shadows off leaves out the casters but
    // still registers the table tops.
    if (!shadows_on_) continue;
    const Rigidbody* body = item.sphere ? r->gameObject().GetComponent<Rigidbody>() : nullptr;
    const bool rolling = body != nullptr && !body->isKinematic();
    switch (r->shape) {
      case MeshRenderer::Shape::Sphere:
        // A kinematic ball, or one without a Rigidbody, casts a shadow just when castShadows is
        // set.
        if (rolling || r->castShadows) shadows_.AddCaster(SoftShadows::Kind::Ball, item.model);
        break;
      case MeshRenderer::Shape::Box: shadows_.AddCaster(SoftShadows::Kind::Box, item.model); break;
      case MeshRenderer::Shape::Cylinder: shadows_.AddCaster(SoftShadows::Kind::Cylinder, item.model); break;
      default: break;
    }
  }
  pool_ = shadows_.pool();
  shadow_solid_.clear();
  shadow_spots_.clear();
  shadows_.Build(shadow_solid_, shadow_spots_);
  bursts_.clear();
  for (ParticleBurst* burst : engine.FindObjectsOfType<ParticleBurst>())
    if (burst->IsActiveAndEnabled() && burst->isPlaying()) bursts_.push_back(burst);
  // A ribbon needs two points to have a segment.
  trails_.clear();
  for (TrailRenderer* trail : engine.FindObjectsOfType<TrailRenderer>())
    if (trail->points().size() >= 2) trails_.push_back(trail);
  // Meshes of renderers that are gone are let go.
  std::erase_if(custom_, [](const auto& kv) { return !kv.second.seen; });
}

void GlSceneRenderer::DrawItem(const Item& item, const CameraView& camera) {
  const Material& m = *item.material;
  // Balls are polished; everything else is matte (a faint highlight on rails and walls was not
  // worth its cost on every pixel of the floor, which is a box too).
  const bool shiny = item.renderer->shape == MeshRenderer::Shape::Sphere;
  GlProgram& p = shiny ? shiny_ : lit_;
  // Relies on Draw having set the camera's uniforms on both programs, and on in_use_ matching what
  // is really bound. Code that binds another program between items must reset in_use_, or the
  // uniforms below go to the wrong one.
  if (in_use_ != &p) {
    p.Use();
    in_use_ = &p;
  }
  p.Set("u_model", item.model);
  p.Set("u_normalMatrix", NormalMatrix(item.model));
  p.Set("u_color", m.color);
  p.Set("u_uvTransform", Color{m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y});
  p.Set("u_emission", Clamp01(m.emission));
  // Boxes alone qualify, because the shader derives these coordinates from cube faces. A box
  // scaled (4, 0.5, 1) has a 4 by 1 top, so u runs from -2 to 2 along x and the picture repeats
  // four times at texture scale 1 instead of stretching.
  const bool along = m.alongLength && item.renderer->shape == MeshRenderer::Shape::Box;
  const Vec3 scale = along ? item.renderer->transform().lossyScale() : Vec3{1, 1, 1};
  p.Set("u_alongLength", Color{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z), along ? 1.0f : 0.0f});
  if (shiny) {
    p.Set("u_specular", 0.85f);
    p.Set("u_shininess", 60.0f);
  }
  // The white texel leaves the material's colour unchanged in the shader's product, so untextured
  // surfaces need no separate program. A picture that cannot be loaded yields the same texel.
  GLuint tex = textures_.white();
  if (!m.texture.empty()) tex = textures_.Resource(m.texture, GlTextureCache::Wrap::Repeat).id;
  // Must follow the lookup: loading a picture ends with texture 0 bound.
  gl_.BindTexture(GL_TEXTURE_2D, tex);
  item.mesh->Draw();
  ++meshes_drawn_;
  (void)camera;
}

void GlSceneRenderer::Draw(const CameraView& camera) {
  meshes_drawn_ = 0;
  const Mat4 view_proj = camera.projection * camera.view;
  // Frustum planes (Gribb and Hartmann): a mesh whose sphere lies outside one is not drawn.
  float planes[6][4];
  for (int i = 0; i < 3; ++i)
    for (int sign = 0; sign < 2; ++sign) {
      float* p = planes[i * 2 + sign];
      const float k = sign == 0 ? 1.0f : -1.0f;
      // Adding or subtracting a row of the matrix to or from its last row gives a pair of opposite
      // planes, positive on the inside. Dividing by the normal's length turns the result into a
      // distance in world units. For an orthographic half width of 5 at the origin, (0.2, 0, 0, 1)
      // becomes (1, 0, 0, 5): a centre at x = -6 scores -1, so radius 1.5 is kept and 0.5 is
      // culled.
      for (int c = 0; c < 4; ++c) p[c] = view_proj.at(3, c) + k * view_proj.at(i, c);
      const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (n > 0)
        for (int c = 0; c < 4; ++c) p[c] /= n;
    }
  auto in_view = [&planes](const Vec3& c, float radius) {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
  };
  auto visible = [&in_view](const Item& item) { return in_view(item.center, item.radius); };
  bool sees_something = std::any_of(opaque_.begin(), opaque_.end(), visible) ||
                        std::any_of(transparent_.begin(), transparent_.end(), visible);
  // (shadows lie on the tables' tops: a camera that sees one of them sees that top)
  for (const ParticleBurst* b : bursts_)
    for (const auto& p : b->particles()) sees_something = sees_something || in_view(p.position, p.size);
  for (const TrailRenderer* t : trails_)
    for (const auto& p : t->points()) sees_something = sees_something || in_view(p.position, t->startWidth);
  if (!sees_something && !camera.clearColor && camera.emptyDepthClearMayBeSkipped) {
    // A camera that sees nothing and only clears depth changes nothing anyone sees.
    meshes_culled_ = static_cast<int>(opaque_.size() + transparent_.size());
    return;
  }

  const int vx0 = static_cast<int>(std::floor(camera.viewport.x)), vy0 = static_cast<int>(std::floor(camera.viewport.y));
  const int vw = std::max(1, static_cast<int>(std::lround(camera.viewport.width)));
  const int vh = std::max(1, static_cast<int>(std::lround(camera.viewport.height)));
  gl_.Viewport(vx0, vy0, vw, vh);
  gl_.Scissor(vx0, vy0, vw, vh);
  // Clearing ignores the viewport but obeys the scissor rectangle; without it, a camera that
  // covers part of the target would wipe the others' pictures.
  gl_.Enable(GL_SCISSOR_TEST);
  GLbitfield clear = 0;
  if (camera.clearColor) {
    gl_.ClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (camera.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
  // A depth clear has no effect while depth writes are off, so they are switched on first.
  gl_.DepthMask(GL_TRUE);
  if (clear != 0) gl_.Clear(clear);

  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // Meshes wind counter-clockwise around their outward normals (right-hand rule); the engine's
  // world is left-handed, so front faces appear clockwise on the screen.
  gl_.FrontFace(GL_CW);
  gl_.Disable(GL_BLEND);
  gl_.ActiveTexture(GL_TEXTURE0);
  // Only a camera with meshes to draw needs the lit programs (built at their first use).
  const bool meshes = !opaque_.empty() || !transparent_.empty();
  // Uniforms belong to a program, so both need the camera's values. lit_ comes last and stays
  // bound, which is what the assignment to in_use_ after the loop relies on.
  for (GlProgram* p : {&shiny_, &lit_}) {
    if (!meshes) break;
    p->Use();
    p->Set("u_viewProj", view_proj);
    p->Set("u_texture", 0);
    p->Set("u_lightDir", light_dir_);
    p->Set("u_lightColor", Vec3{light_color_.r, light_color_.g, light_color_.b});
    p->Set("u_ambient", ambient_);
    p->Set("u_eye", camera.position);
    p->Set("u_pool", Color{pool_.x, pool_.z, pool_.halfX, pool_.halfZ});
  }
  in_use_ = &lit_;
  meshes_culled_ = 0;
  // Nearest first: what lies behind fails the depth test before it is shaded.
  std::sort(opaque_.begin(), opaque_.end(), [&camera](const Item& a, const Item& b) {
    return (a.center - camera.position).SqrLength() < (b.center - camera.position).SqrLength();
  });
  for (const Item& item : opaque_) {
    if (visible(item)) DrawItem(item, camera);
    else ++meshes_culled_;
  }

  gl_.Enable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces still test against the opaque depth but do not write it, so they cannot
  // hide one another or the effects.
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
  if (!transparent_.empty()) {
    std::vector<const Item*> order;
    order.reserve(transparent_.size());
    for (const Item& item : transparent_) {
      if (visible(item)) order.push_back(&item);
      else ++meshes_culled_;
    }
    // Blending depends on order, so the farthest goes first. Distances are between centres, which
    // makes the order approximate for large or intersecting meshes.
    std::sort(order.begin(), order.end(), [&](const Item* a, const Item* b) {
      return (a->center - camera.position).SqrLength() > (b->center - camera.position).SqrLength();
    });
    // Shadows go under see-through things but over the opaque table.
    DrawEffects(camera);
    in_use_ = nullptr;  // the effects took the sprite program
    for (const Item* item : order) DrawItem(*item, camera);
  } else {
    DrawEffects(camera);
  }
  // Depth writes, blending and the scissor test are put back. The depth test stays on and face
  // culling stays off for whatever draws next.
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_SCISSOR_TEST);
}

// Packs everything into one buffer, uploaded once and drawn in four ranges: spots, cast shapes,
// particles, ribbons. With 12, 30, 6 and 12 vertices the boundaries are 12, 42 and 48. A new kind
// of effect has to keep these boundaries in step with the order of insertion.
void GlSceneRenderer::DrawEffects(const CameraView& camera) {
  trail_vertices_.clear();
  // Shadows: contact spots over the soft dot, then the cast shapes in plain colour.
  trail_vertices_.insert(trail_vertices_.end(), shadow_spots_.begin(), shadow_spots_.end());
  const size_t spot_count = trail_vertices_.size();
  trail_vertices_.insert(trail_vertices_.end(), shadow_solid_.begin(), shadow_solid_.end());
  const size_t solid_end = trail_vertices_.size();

  // Particles: camera-facing soft spots.
  const Vec3 right{camera.view.at(0, 0), camera.view.at(0, 1), camera.view.at(0, 2)};
  const Vec3 up{camera.view.at(1, 0), camera.view.at(1, 1), camera.view.at(1, 2)};
  // The first two rows of the view matrix are the camera's right and up axes in world space, so
  // quads spanned by them face the screen.
  for (const ParticleBurst* burst : bursts_) {
    for (const auto& p : burst->particles()) {
      const float h = burst->SizeOf(p) * 0.5f;
      const Color c = burst->ColorOf(p);
      const Vec3 r = right * h, u = up * h;
      PushQuad(trail_vertices_, p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, c, c, c, c);
    }
  }
  const size_t dot_count = trail_vertices_.size();

  // Trails: ribbons through the recorded points, turned towards the camera.
  const double now = engine_->time().time();
  for (const TrailRenderer* trail : trails_) {
    const auto& pts = trail->points();
    if (pts.size() < 2) continue;
    std::vector<Vec3> side(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point comes from its neighbours on both sides, or from one side at the
      // ends: of three points, the middle one uses 0 and 2. Each side vector serves both segments
      // that meet there, so the ribbon has no gaps at bends.
      const Vec3 a = pts[i == 0 ? 0 : i - 1].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
      Vec3 dir = (b - a).Normalized();
      Vec3 s = Vec3::Cross(dir, (camera.position - pts[i].position).Normalized()).Normalized();
      const float w = trail->WidthAt(trail->AgeFraction(pts[i], now)) * 0.5f;
      side[i] = s * w;
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 p0 = pts[i].position, p1 = pts[i + 1].position;
      const Color c0 = trail->ColorAt(trail->AgeFraction(pts[i], now));
      const Color c1 = trail->ColorAt(trail->AgeFraction(pts[i + 1], now));
      PushQuad(trail_vertices_, p0 - side[i], p0 + side[i], p1 + side[i + 1], p1 - side[i + 1], c0, c0, c1, c1,
               {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
    }
  }
  if (trail_vertices_.empty()) return;

  sprite_.Use();
  sprite_.Set("u_viewProj", camera.projection * camera.view);
  sprite_.Set("u_texture", 0);
  // The program keeps the last value it was given, so this is set on each use; 0 makes the shader
  // take the texture's own colour and alpha.
  sprite_.Set("u_alphaOnly", 0);
  effects_.Upload(trail_vertices_.data(), trail_vertices_.size());
  gl_.BindTexture(GL_TEXTURE_2D, soft_dot_);
  // The cast shapes and the ribbons sample the spot's solid middle: plain colour. The cast
  // shapes go down first, so that the contact spots and particles come over them.
  effects_.DrawRange(spot_count, solid_end - spot_count);
  effects_.DrawRange(0, spot_count);
  effects_.DrawRange(solid_end, dot_count - solid_end);
  effects_.DrawRange(dot_count, trail_vertices_.size() - dot_count);
}

}  // namespace vx
