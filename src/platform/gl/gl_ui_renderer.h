#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_glyph_atlas.h"
#include "platform/gl/gl_mesh.h"
#include "platform/gl/gl_program.h"

namespace vx {

class Engine;
class GlTextureCache;
class Texture;
class UiImage;
class RawImage;
class Text;
struct UiDrawItem;

/// Draws the interface (the UiSystem's draw list) over the frame: images (simple, sliced,
/// filled, aspect kept), raw images, text. Items are batched by texture and clip rectangle.
/// A sprite is drawn nine-sliced when a "<sprite>.slice.json" file is next to its picture:
/// {"border": [left, bottom, right, top], "scale": picture pixels per unit}.
class GlUiRenderer {
 public:
  /// Finds the GPU texture of a texture rendered by a camera (null when it is not one).
  using RenderTextureLookup = std::function<std::optional<GLuint>(const Texture*)>;

  GlUiRenderer(const GlApi& gl, GlProgram& program, GlTextureCache& textures);
  void SetRenderTextureLookup(RenderTextureLookup lookup) { render_textures_ = std::move(lookup); }
  /// Draws every item of the engine's interface into the bound framebuffer of that pixel size.
  void Render(Engine& engine, int width, int height);
  /// Items drawn in the last frame.
  int itemsDrawn() const { return items_drawn_; }

 private:
  struct Batch {
    GLuint texture = 0;
    bool alphaOnly = false;
    Rect clip;
    size_t first = 0, count = 0;
  };
  struct Slice {
    bool sliced = false;
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in units
    float scale = 1;                 // picture pixels per unit
  };
  using Vertex = GlStreamMesh::Vertex;

  bool Build(Engine& engine);
  void AddImage(const UiDrawItem& item, const UiImage& image);
  void AddRawImage(const UiDrawItem& item, const RawImage& raw);
  void AddText(const UiDrawItem& item, const Text& text);
  void Quad(GLuint texture, bool alpha_only, const Rect& clip, Rect r, Rect uv, const Color& c);
  void Triangle(GLuint texture, const Rect& clip, Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc, const Color& col);
  Batch& BatchFor(GLuint texture, bool alpha_only, const Rect& clip);
  const Slice& SliceOf(const std::string& sprite);

  const GlApi& gl_;
  GlProgram& program_;
  GlTextureCache& textures_;
  GlGlyphAtlas atlas_;
  GlStreamMesh mesh_;
  RenderTextureLookup render_textures_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::map<std::string, Slice> slices_;
  int items_drawn_ = 0;
};

}  // namespace vx
