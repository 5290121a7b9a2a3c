/*
 * Draws the preview of a shot as a row of discs and an end ring. Awake builds the objects once and
 * hides them; after that LateUpdate asks the ball controller each frame for the shot a release
 * would make and either places, sizes and colours the existing objects or hides them. The dot
 * objects and their materials are parallel lists, so an index must mean the same dot in both.
 */
#include "play/feedback/aim_guide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "play/ball_controller.h"

namespace vx {

namespace {
constexpr float kLift = 0.02f;  // the dots float just above the felt, at the ball's height
}

void AimGuide::Bind(FieldBinder& b) {
  b.Field("dots", dots);
  b.Field("dotSize", dotSize);
  b.Field("maxLength", maxLength);
}

void AimGuide::Awake() {
  // Bounded before Build, which creates an object and a material for each dot.
  dots = std::clamp(dots, 2, 64);
  Build();
  Hide();
  WantLateUpdate();
}

float AimGuide::RowLength(float aimDistance, float magnitude, float force, float maxLength) {
  // Written as negated comparisons so that NaN also gives no row.
  if (!(aimDistance > 0) || !(magnitude > 0)) return 0;
  const float uncapped = std::max(0.0f, force) * aimDistance;
  // The part of the pull that the strength cap lets through: distance 10 with force 5 asks for 50,
  // and a magnitude of 35 gives a share of 0.7 and a row of 7.
  const float share = uncapped > 0 ? std::min(1.0f, magnitude / uncapped) : 0.0f;
  return std::min(maxLength, aimDistance * share);
}

Color AimGuide::StrengthColor(float magnitude) {
  const float t = std::clamp(magnitude / BallController::kMaxShotMagnitude, 0.0f, 1.0f);
  const Color soft{0.35f, 0.95f, 0.45f, 0.9f}, mid{1.0f, 0.9f, 0.25f, 0.9f}, hard{1.0f, 0.3f, 0.2f, 0.95f};
  // Two blends joined at yellow: magnitude 26.25 of 35 gives t = 0.75, so u = 0.5, halfway from
  // yellow to red.
  const Color& a = t < 0.5f ? soft : mid;
  const Color& b = t < 0.5f ? mid : hard;
  const float u = t < 0.5f ? t * 2 : (t - 0.5f) * 2;
  return {Lerp(a.r, b.r, u), Lerp(a.g, b.g, u), Lerp(a.b, b.b, u), Lerp(a.a, b.a, u)};
}

void AimGuide::Build() {
  for (int i = 0; i < dots; ++i) {
    GameObject* dot = engine().CreateObject("AimDot" + std::to_string(i + 1), &transform());
    auto* renderer = dot->AddComponent<MeshRenderer>();
    renderer->shape = MeshRenderer::Shape::Ring;  // a flat disc on the felt: cheap to draw
    renderer->innerRatio = 0;
    // A material for each dot, since Show fades the alpha along the row.
    auto material = std::make_shared<Material>();
    material->name = "AimDot";
    material->emission = 0.85f;
    material->transparent = true;
    renderer->SetMaterial(material);
    dot_objects_.emplace_back(dot);
    dot_materials_.push_back(std::move(material));
  }
  GameObject* ring = engine().CreateObject("AimRing", &transform());
  auto* renderer = ring->AddComponent<MeshRenderer>();
  renderer->shape = MeshRenderer::Shape::Ring;
  renderer->innerRatio = 0.72f;
  ring_material_ = std::make_shared<Material>();
  ring_material_->name = "AimRing";
  ring_material_->emission = 0.85f;
  ring_material_->transparent = true;
  renderer->SetMaterial(ring_material_);
  ring_ = ring;
}

void AimGuide::LateUpdate() {
  BallController* balls = BallController::Instance();
  GameObject* ball = balls ? balls->Ball() : nullptr;
  const std::optional<SwipeShot> shot = balls ? balls->PreviewShot() : std::nullopt;
  if (ball == nullptr || !shot) {
    Hide();
    return;
  }
  Show(ball->transform().position(), *shot, balls->Force);
}

void AimGuide::Show(const Vec3& from, const SwipeShot& shot, float force) {
  Vec3 flat{shot.direction.x, 0, shot.direction.z};
  const float flat_length = flat.Length();
  // A shot that points almost straight up or down has no direction on the table, and normalising
  // it would divide by nearly zero.
  if (flat_length < 1e-4f) {
    Hide();
    return;
  }
  flat = flat / flat_length;
  const float length = RowLength(Vec3::Distance(from, shot.aim), shot.magnitude, force, maxLength);
  const Color color = StrengthColor(shot.magnitude);
  const float base_y = from.y - 0.25f + kLift;  // on the felt beside the ball
  const int n = static_cast<int>(dot_objects_.size());
  for (int i = 0; i < n; ++i) {
    GameObject* dot = dot_objects_[i].get();
    if (dot == nullptr) continue;
    // The first dot sits just clear of the ball; the row thins toward its end.
    const float t = (static_cast<float>(i) + 1.0f) / static_cast<float>(n);
    // Measured from 0.35 outward: with 12 dots and a length of 6.35 the first lies at 0.85 and the
    // last at 6.35, where the size is down to 55% and the alpha to half.
    const Vec3 at = from + flat * (0.35f + (length - 0.35f) * t);
    dot->transform().SetPosition({at.x, base_y, at.z});
    const float size = dotSize * (1.0f - 0.45f * t);
    dot->transform().SetLocalScale({size, 1, size});
    Color c = color;
    c.a *= 1.0f - 0.5f * t;
    dot_materials_[i]->color = c;
    // A row no longer than the starting gap would collapse or run back toward the ball, so it is
    // hidden.
    dot->SetActive(length > 0.35f);
  }
  if (GameObject* ring = ring_.get()) {
    const Vec3 end = from + flat * std::max(length, 0.35f);
    ring->transform().SetPosition({end.x, from.y - 0.25f + kLift, end.z});
    ring->transform().SetLocalScale({0.7f, 1, 0.7f});
    ring_material_->color = color;
    ring->SetActive(length > 0.35f);
  }
  showing_ = length > 0.35f;
}

// Runs each frame while there is no shot, so objects already inactive are skipped.
void AimGuide::Hide() {
  for (const auto& dot : dot_objects_)
    if (GameObject* d = dot.get(); d && d->activeSelf()) d->SetActive(false);
  if (GameObject* ring = ring_.get(); ring && ring->activeSelf()) ring->SetActive(false);
  showing_ = false;
}

}  // namespace vx
