/*
 * Turns the interface's draw list into one vertex stream, cut into batches, and draws it over the
 * frame. `Build` walks the items in list order and hands each to the image, raw image or text
 * method. These reach `Quad` or `Triangle`, which append vertices and extend the current batch, so
 * later items land on top of earlier ones. `Render` repeats `Build` while the glyph atlas reports
 * a reset, then uploads the vertices once and draws batch by batch. Coordinates are screen pixels
 * with y up, while texture v runs down from a picture's top row.
 */
#include "platform/gl/gl_ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/utf8.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/render/texture.h"
#include "platform/ui/font.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {

// Rectangles that don't overlap give zero width or height, never a negative one: spans 0 to 10 and
// 20 to 30 give x0 = 20, x1 = 10 and so width 0.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// The GL table, program and texture cache are kept by reference, so they must outlive this
// renderer.
GlUiRenderer::GlUiRenderer(const GlApi& gl, GlProgram& program, GlTextureCache& textures)
    : gl_(gl), program_(program), textures_(textures), atlas_(gl), mesh_(gl) {}

// The reference points into `batches_` and is good only until the next batch is pushed, so callers
// add their count right away. Call this before appending vertices, because a new batch records the
// current vertex count as its start.
GlUiRenderer::Batch& GlUiRenderer::BatchFor(GLuint texture, bool alpha_only, const Rect& clip) {
  // Only the last batch is a candidate. Joining an earlier one with the same texture would draw
  // this item beneath whatever was added in between.
  if (batches_.empty() || batches_.back().texture != texture || batches_.back().alphaOnly != alpha_only ||
      !(batches_.back().clip == clip)) {
    Batch b;
    b.texture = texture;
    b.alphaOnly = alpha_only;
    b.clip = clip;
    b.first = vertices_.size();
    batches_.push_back(b);
  }
  return batches_.back();
}

void GlUiRenderer::Quad(GLuint texture, bool alpha_only, const Rect& clip, Rect r, Rect uv, const Color& c) {
  // Empty pieces, such as the middle of a squeezed nine-slice, end here before they can open a
  // batch.
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // uv: x, y of the corner drawn at the rectangle's top left; width and height may be negative.
  Batch& b = BatchFor(texture, alpha_only, clip);
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
  // The top corners have the larger y but take v0, because y goes up the screen and v goes down
  // the picture.
  const Vertex tl{x0, y1, 0, u0, v0, c.r, c.g, c.b, c.a}, tr{x1, y1, 0, u1, v0, c.r, c.g, c.b, c.a};
  const Vertex bl{x0, y0, 0, u0, v1, c.r, c.g, c.b, c.a}, br{x1, y0, 0, u1, v1, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
  b.count += 6;
}

void GlUiRenderer::Triangle(GLuint texture, const Rect& clip, Vec2 a, Vec2 b2, Vec2 c2, Vec2 ua, Vec2 ub, Vec2 uc,
                            const Color& col) {
  Batch& b = BatchFor(texture, false, clip);
  vertices_.push_back({a.x, a.y, 0, ua.x, ua.y, col.r, col.g, col.b, col.a});
  vertices_.push_back({b2.x, b2.y, 0, ub.x, ub.y, col.r, col.g, col.b, col.a});
  vertices_.push_back({c2.x, c2.y, 0, uc.x, uc.y, col.r, col.g, col.b, col.a});
  b.count += 3;
}

// The result is cached even when the file is missing or malformed, so each sprite's file is looked
// up, and warned about, once. Map nodes don't move, so the returned reference survives later
// insertions.
const GlUiRenderer::Slice& GlUiRenderer::SliceOf(const std::string& sprite) {
  auto it = slices_.find(sprite);
  if (it != slices_.end()) return it->second;
  Slice slice;
  if (auto file = Resources::Locate(sprite + ".slice", ".json")) {
    auto text = FileSystem::ReadText(*file);
    // With exceptions turned off, bad JSON yields a discarded value, which fails the object test
    // below just as an unreadable file does.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    bool ok = doc.is_object() && doc.contains("border") && doc["border"].is_array() && doc["border"].size() == 4;
    for (int i = 0; ok && i < 4; ++i) {
      ok = doc["border"][i].is_number() && doc["border"][i].get<float>() >= 0;
      if (ok) slice.border[i] = doc["border"][i].get<float>();
    }
    if (ok && doc.contains("scale")) {
      ok = doc["scale"].is_number() && doc["scale"].get<float>() > 0;
      if (ok) slice.scale = doc["scale"].get<float>();
    }
    // Set only after every value has passed. Borders copied before a bad one was met stay in the
    // entry, but are not used while this is false.
    if (ok) slice.sliced = true;
    else Log::Warning("slice file " + file->string() + " is malformed; the sprite is drawn stretched");
  }
  return slices_.emplace(sprite, slice).first->second;
}

void GlUiRenderer::AddImage(const UiDrawItem& item, const UiImage& image) {
  Rect r = item.screen;
  GLuint tex = textures_.white();
  int tw = 1, th = 1;
  bool sprite = false;
  if (image.picture() && image.picture()->HasPixels()) {
    const auto& e = textures_.Picture(image.picture());
    tex = e.id;
    tw = e.width;
    th = e.height;
  } else if (!image.spriteFile().empty()) {
    // The size the whole picture is spread over: the rectangle, or for a nine-sliced sprite the
    // picture at its corners' scale. Aspect fitting only shrinks what is drawn, and covering
    // spreads it over its smaller ratio, so both are at least this minified.
    const Slice& slice = SliceOf(image.sprite());
    // For a sliced sprite 96 pixels wide with scale 2 at 1.5 screen pixels per unit, the cache is
    // told 96 * 1.5 / 2 = 72, however wide the rectangle is.
    const Vec2 ppu = item.pixelsPerUnit;
    const auto& e = textures_.Resource(image.sprite(), GlTextureCache::Wrap::Clamp, [&](int w, int h) {
      if (slice.sliced && slice.scale > 0) return Vec2{w * ppu.x / slice.scale, h * ppu.y / slice.scale};
      return Vec2{r.width, r.height};
    });
    tex = e.id;
    tw = e.width;
    th = e.height;
    sprite = e.found;
  } else if (!image.sprite().empty()) {
    return;  // a sprite named but not there: nothing, as the toolkit promises
  }
  if (image.preserveAspect() && tw > 0 && th > 0 && r.width > 0 && r.height > 0) {
    const float aspect = static_cast<float>(tw) / static_cast<float>(th);
    // The rectangle is wider than the picture, so the width shrinks and the rest is split evenly:
    // a square picture in 200 by 100 becomes 100 wide, moved right by 50.
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r.x += (r.width - w) / 2;
      r.width = w;
    } else {
      const float h = r.width / aspect;
      r.y += (r.height - h) / 2;
      r.height = h;
    }
  }
  Rect uv{0, 0, 1, 1};
  if (image.coverAspect() && tw > 0 && th > 0 && r.width > 0 && r.height > 0) {
    uv = UiImage::CoverUv(r.width / r.height, static_cast<float>(tw) / static_cast<float>(th));
  }
  const Color& c = item.color;
  // The fill methods work on the whole picture: neither the cover range in `uv` nor the slice
  // borders apply to them.
  if (image.type() == UiImage::Type::Filled) {
    const float f = image.fillAmount();
    if (f <= 0) return;
    switch (image.fillMethod()) {
      case UiImage::FillMethod::Horizontal:
        Quad(tex, false, item.clip, {r.x, r.y, r.width * f, r.height}, {0, 0, f, 1}, c);
        return;
      case UiImage::FillMethod::Vertical:
        // Fills from the bottom: at f = 0.25 the lowest quarter of the rectangle shows v from 0.75
        // to 1, the picture's lowest quarter, so nothing is squashed.
        Quad(tex, false, item.clip, {r.x, r.y, r.width, r.height * f}, {0, 1 - f, 1, f}, c);
        return;
      case UiImage::FillMethod::Radial360: {
        // Clockwise from the top, as a fan of thin triangles around the centre.
        const Vec2 center = r.Center();
        const Vec2 uc{0.5f, 0.5f};
        // A full turn takes 64 triangles, so a quarter takes 16. A tiny amount still gets one.
        const int steps = std::max(1, static_cast<int>(std::ceil(64 * f)));
        auto point = [&](float t, Vec2& p, Vec2& uv) {
          // Turn t = 0 gives 90 degrees, the top, and t = 0.25 gives 0 degrees, the right side.
          const float a = kPi / 2 - 2 * kPi * t;
          float dx = std::cos(a), dy = std::sin(a);
          // Scales the larger component to 1. At 45 degrees both are about 0.707, so k is about
          // 1.414 and the point lands on the corner (1, 1).
          const float k = 1.0f / std::max(std::fabs(dx), std::fabs(dy));  // out to the square's edge
          dx *= k;
          dy *= k;
          p = {center.x + dx * r.width / 2, center.y + dy * r.height / 2};
          uv = {0.5f + dx / 2, 0.5f - dy / 2};
        };
        Vec2 p0, uv0;
        point(0, p0, uv0);
        for (int i = 1; i <= steps; ++i) {
          Vec2 p1, uv1;
          point(f * static_cast<float>(i) / static_cast<float>(steps), p1, uv1);
          Triangle(tex, item.clip, center, p0, p1, uc, uv0, uv1, c);
          p0 = p1;
          uv0 = uv1;
        }
        return;
      }
    }
  }
  const Slice* slice = sprite ? &SliceOf(image.sprite()) : nullptr;
  if (slice == nullptr || !slice->sliced) {
    Quad(tex, false, item.clip, r, uv, c);
    return;
  }
  // Nine pieces: the corners keep their size (shrunk together when the rectangle is too small).
  float l = slice->border[0] * item.pixelsPerUnit.x, b = slice->border[1] * item.pixelsPerUnit.y;
  float rr = slice->border[2] * item.pixelsPerUnit.x, t = slice->border[3] * item.pixelsPerUnit.y;
  // Borders of 30 and 30 in a width of 40 give k = 2/3: both become 20 and the middle column
  // vanishes. The second test keeps zero borders from being a divisor.
  if (l + rr > r.width && l + rr > 0) {
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  const float ys[4] = {r.y + r.height, r.y + r.height - t, r.y + b, r.y};  // top to bottom
  // Texture ranges of the three columns and rows. The stretchable middle band is uniform, so a
  // middle piece squeezed below its picture size reads only the centre of the band at the
  // corners' scale: minified, it would fetch a blurred mipmap level and show the borders' shadow
  // as a dash on the button's edge.
  auto ranges = [&](float first_border, float last_border, float texels, float screen_middle, float units_per_pixel) {
    std::array<std::array<float, 2>, 3> range{};
    // Borders are in units, so scale turns them into texels and the picture's size into a
    // fraction: 10 units at scale 2 in 100 texels end at 0.2, and the same on the far side starts
    // at 0.8.
    const float lo = first_border * slice->scale / texels, hi = 1 - last_border * slice->scale / texels;
    range[0] = {0, lo};
    range[2] = {hi, 1};
    // Continuing with those numbers, a middle 30 pixels wide at 1.5 pixels per unit is 20 units,
    // or 40 texels, so wanted is 0.4 and the range is 0.3 to 0.7. A middle wanting more than the
    // band's 0.6 gets the whole band, stretched.
    const float wanted = screen_middle * units_per_pixel * slice->scale / texels;
    const float mid = (lo + hi) / 2, half = std::min(hi - lo, std::max(wanted, 0.0f)) / 2;
    range[1] = {mid - half, mid + half};
    return range;
  };
  const auto us = ranges(slice->border[0], slice->border[2], static_cast<float>(tw), xs[2] - xs[1],
                         item.pixelsPerUnit.x > 0 ? 1 / item.pixelsPerUnit.x : 0);
  // The top border comes first here, since row 0 is the top row and v starts there.
  const auto vs = ranges(slice->border[3], slice->border[1], static_cast<float>(th), ys[1] - ys[2],
                         item.pixelsPerUnit.y > 0 ? 1 / item.pixelsPerUnit.y : 0);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      Quad(tex, false, item.clip, {xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]},
           {us[col][0], vs[row][0], us[col][1] - us[col][0], vs[row][1] - vs[row][0]}, c);
}

void GlUiRenderer::AddRawImage(const UiDrawItem& item, const RawImage& raw) {
  const auto& texture = raw.texture();
  const Rect uv = raw.uvRect();
  if (texture && render_textures_) {
    // Camera textures are asked for first; only when the lookup has none is the texture treated as
    // a picture with its own pixels.
    if (auto gpu = render_textures_(texture.get())) {
      // Rendered by a camera: its rows run bottom to top.
      Quad(*gpu, false, item.clip, item.screen, {uv.x, uv.y + uv.height, uv.width, -uv.height}, item.color);
      return;
    }
  }
  // With no texture set, the rectangle is filled with the item's plain colour.
  GLuint id = textures_.white();
  if (texture && texture->HasPixels()) id = textures_.Picture(texture).id;
  else if (texture) return;  // an empty picture shows nothing
  // Unity's uvRect has y up; the picture's first row is its top.
  Quad(id, false, item.clip, item.screen, {uv.x, 1 - uv.y - uv.height, uv.width, uv.height}, item.color);
}

void GlUiRenderer::AddText(const UiDrawItem& item, const Text& text) {
  const TextLayout& layout = text.layout();
  const Vec2 ppu = item.pixelsPerUnit;
  // Glyphs are rasterised at their size on screen, so a font size of 14 at 1.5 pixels per unit
  // asks the atlas for 21 pixels.
  const int pixel_size = std::clamp(static_cast<int>(std::lround(text.fontSize() * ppu.y)), 1, 256);
  const Font& regular = Font::Get(text.font());
  const Font& bold = Font::Get(Font::BoldName(text.font()));
  const float size = text.fontSize();
  for (const TextLine& line : layout.lines) {
    // Baseline and glyph x are rounded to whole pixels, so that glyph bitmaps map one to one onto
    // the screen.
    const float baseline = std::round(item.screen.y + line.baseline * ppu.y);
    for (const TextRun& run : line.runs) {
      const Font& font = run.bold && bold.IsLoaded() ? bold : regular;
      // The pen stays in unrounded layout units and only the drawn position is rounded, so
      // rounding errors don't add up along a run. Kerning starts afresh with each run.
      float pen = run.x;
      char32_t previous = 0;
      for (char32_t cp : Utf8::Decode(run.text)) {
        if (previous != 0) pen += font.Kerning(previous, cp, size);
        const GlGlyphAtlas::Slot& g = atlas_.Get(font, cp, pixel_size);
        if (g.valid) {
          const float x = std::round(item.screen.x + pen * ppu.x) + static_cast<float>(g.left);
          const float top = baseline + static_cast<float>(g.top);
          Quad(atlas_.texture(), true, item.clip,
               {x, top - static_cast<float>(g.height), static_cast<float>(g.width), static_cast<float>(g.height)},
               {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, item.color);
        }
        pen += font.Advance(cp, size);
        previous = cp;
      }
    }
  }
}

// Returns false when the atlas was reset on the way: quads already made may then hold stale
// texture coordinates, and the whole list must be built again.
bool GlUiRenderer::Build(Engine& engine) {
  vertices_.clear();
  batches_.clear();
  // Zeroed on every build, so a repeated one doesn't count items twice.
  items_drawn_ = 0;
  // Clears a reset left from before this build, so the answer at the end concerns this build
  // alone.
  atlas_.TakeReset();
  for (const UiDrawItem& item : engine.System<UiSystem>().DrawList()) {
    if (item.color.a <= 0 || item.clip.width <= 0 || item.clip.height <= 0) continue;
    if (!item.graphic || !item.graphic->IsVisible()) continue;
    ++items_drawn_;
    switch (item.kind) {
      case UiDrawItem::Kind::Image:
        if (auto* image = dynamic_cast<const UiImage*>(item.graphic)) AddImage(item, *image);
        break;
      case UiDrawItem::Kind::RawImage:
        if (auto* raw = dynamic_cast<const RawImage*>(item.graphic)) AddRawImage(item, *raw);
        break;
      case UiDrawItem::Kind::Text:
        if (auto* text = dynamic_cast<const Text*>(item.graphic)) AddText(item, *text);
        break;
    }
  }
  return !atlas_.TakeReset();
}

void GlUiRenderer::Render(Engine& engine, int width, int height) {
  // A full atlas grows or is emptied mid-frame: build again so every glyph points at live
  // pixels (twice it may grow, from its first height to its last, and once be emptied).
  for (int build = 0; build < 4 && !Build(engine); ++build) {
  }
  // Nothing to draw leaves the GL state untouched.
  if (vertices_.empty()) return;
  mesh_.Upload(vertices_.data(), vertices_.size());
  gl_.Viewport(0, 0, width, height);
  gl_.Disable(GL_DEPTH_TEST);
  // Quads wind counter-clockwise and radial fans clockwise, so culling either side would lose one
  // of them.
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  // Alpha has its own factors so that drawing over an opaque target keeps it opaque: source 0.5
  // over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.Enable(GL_SCISSOR_TEST);
  program_.Use();
  // One unit is one pixel with the origin at the bottom left, the same space `Scissor` uses, so
  // clip rectangles need no flipping.
  program_.Set("u_viewProj", Mat4::Orthographic(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1));
  program_.Set("u_texture", 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // Only what changes from one batch to the next is set again (most share the clip; runs of them
  // share a texture).
  mesh_.Bind();
  // Clipped boxes never start below 0, so this value matches none and the first visible batch sets
  // the scissor.
  std::array<int, 4> scissor{-1, -1, -1, -1};
  GLuint texture = 0;
  bool first = true;
  for (const Batch& b : batches_) {
    const Rect clip = Intersect(b.clip, screen);
    // A batch wholly off screen is skipped before the remembered scissor and texture change, so
    // they still match the GL state.
    if (clip.width <= 0 || clip.height <= 0) continue;
    // Rounds outward so that partly covered edge pixels are kept: 10.3 to 20.6 becomes 10 to 21.
    const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
    const int x1 = static_cast<int>(std::ceil(clip.x + clip.width)), y1 = static_cast<int>(std::ceil(clip.y + clip.height));
    if (const std::array<int, 4> box{x0, y0, x1 - x0, y1 - y0}; box != scissor) {
      scissor = box;
      gl_.Scissor(x0, y0, x1 - x0, y1 - y0);
    }
    if (first || b.texture != texture) {
      texture = b.texture;
      gl_.BindTexture(GL_TEXTURE_2D, b.texture);
    }
    first = false;
    program_.Set("u_alphaOnly", b.alphaOnly ? 1 : 0);
    mesh_.DrawBound(b.first, b.count);
  }
  // Scissor test and blending are switched off again; depth test and culling stay off for whatever
  // draws next.
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.Disable(GL_BLEND);
}

}  // namespace vx
