/*
 * Works out which part of the screen a canvas covers and how many pixels one canvas unit takes.
 * Neither is cached: pixelRect() cuts the screen size that Input reports at the time of the call
 * by the viewport, and scaleFactor() and size() feed that area to ScaleFactorFor(). Bind()
 * replaces bad loaded settings with usable ones, while the setters that check their value ignore a
 * bad one; an accepted value marks the UiSystem dirty through Changed().
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace vx {

void Canvas::Bind(FieldBinder& b) {
  b.Field("sortOrder", sort_order_);
  b.Field("referenceResolution", reference_);
  b.Field("scaleMode", scale_mode_, {"ConstantPixelSize", "ScaleWithScreenSize"});
  b.Field("screenMatchMode", match_mode_, {"MatchWidthOrHeight", "Expand", "Shrink"});
  b.Field("matchWidthOrHeight", match_);
  b.Field("scaleFactor", constant_scale_);
  b.Field("viewport", viewport_);
  b.Field("camera", camera_);
  b.Field("overlay", overlay_);
  // Bad values fall back to the defaults: a broken file must not give a zero-sized canvas.
  if (!(reference_.x > 0 && reference_.y > 0)) {
    Log::Warning("Canvas on " + gameObject().Path() + ": referenceResolution must be positive; using 768 x 1024");
    reference_ = kReferenceResolution;
  }
  // Written as !(x > 0) and not x <= 0 so that NaN, for which both comparisons are false, is
  // replaced too.
  if (!(constant_scale_ > 0)) constant_scale_ = 1;
  match_ = std::isfinite(match_) ? Clamp01(match_) : 0;
  if (!(viewport_.width > 0 && viewport_.height > 0)) viewport_ = {0, 0, 1, 1};
}

void Canvas::OnEnable() { Changed(); }
void Canvas::OnDisable() { Changed(); }

// Does nothing while there is no engine or no UiSystem, so the setters can be called before either
// exists.
void Canvas::Changed() {
  if (Engine* e = Engine::CurrentOrNull())
    if (UiSystem* ui = e->FindSystem<UiSystem>()) ui->MarkDirty();
}

void Canvas::SetSortOrder(int order) {
  sort_order_ = order;
  Changed();
}
void Canvas::SetReferenceResolution(Vec2 r) {
  if (!(r.x > 0 && r.y > 0)) return;
  reference_ = r;
  Changed();
}
void Canvas::SetScaleMode(ScaleMode mode) {
  scale_mode_ = mode;
  Changed();
}
void Canvas::SetMatchMode(MatchMode mode) {
  match_mode_ = mode;
  Changed();
}
void Canvas::SetMatchWidthOrHeight(float match) {
  if (!std::isfinite(match)) return;
  match_ = Clamp01(match);
  Changed();
}
void Canvas::SetConstantScaleFactor(float f) {
  if (!(f > 0) || !std::isfinite(f)) return;
  constant_scale_ = f;
  Changed();
}
void Canvas::SetViewport(Rect r) {
  if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
  viewport_ = r;
  Changed();
}

// On 1536 x 1024 pixels with the 768 x 1024 reference, sx is 2 and sy is 1: Expand gives 1, Shrink
// gives 2, and a match of 0.5 gives 2 to the power 0.5, about 1.41.
float Canvas::ScaleFactorFor(Vec2 pixels) const {
  if (scale_mode_ == ScaleMode::ConstantPixelSize) return constant_scale_;
  // An area without pixels gives 1, since log2(0) is minus infinity and size() divides by the
  // result.
  if (!(pixels.x > 0 && pixels.y > 0)) return 1;
  float sx = pixels.x / reference_.x, sy = pixels.y / reference_.y;
  switch (match_mode_) {
    case MatchMode::Expand: return std::min(sx, sy);
    case MatchMode::Shrink: return std::max(sx, sy);
    case MatchMode::MatchWidthOrHeight: break;
  }
  // Blending in log space keeps the scale symmetric: a screen twice as wide and half as tall
  // as the reference gives 1 at a match of 0.5.
  float log_w = std::log2(sx), log_h = std::log2(sy);
  return std::exp2(Lerp(log_w, log_h, match_));
}

// A viewport of {0, 0.5, 1, 0.5} on a screen of 768 x 1024 gives {0, 512, 768, 512}.
Rect Canvas::PixelRectFor(Vec2 screen) const {
  return {viewport_.x * screen.x, viewport_.y * screen.y, viewport_.width * screen.x, viewport_.height * screen.y};
}

float Canvas::scaleFactor() const {
  Rect px = pixelRect();
  return ScaleFactorFor({px.width, px.height});
}

Rect Canvas::pixelRect() const {
  const Input& input = engine().System<Input>();
  return PixelRectFor({static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())});
}

Vec2 Canvas::size() const {
  Rect px = pixelRect();
  float f = ScaleFactorFor({px.width, px.height});
  return {px.width / f, px.height / f};
}

}  // namespace vx
