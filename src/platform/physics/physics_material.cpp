/*
 * Turns a JSON resource into surface settings that stay in range. Load starts from the struct's
 * defaults, overwrites just the keys it recognises and passes the result through Sanitized, so a
 * partial file is valid. Neither function keeps state; PhysicsWorld::MaterialResource caches the
 * results by path, failed loads included.
 */
#include "platform/physics/physics_material.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace vx {

std::optional<PhysicsMaterial> PhysicsMaterial::Load(std::string_view resource_path) {
  auto text = Resources::LoadText(resource_path);
  if (!text) return std::nullopt;  // Resources already warned
  const std::string where = "physics material " + std::string(resource_path);
  // With exceptions turned off, malformed text yields a discarded value, which the is_object()
  // test rejects together with arrays and bare numbers.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    Log::Warning(where + ": not a JSON object");
    return std::nullopt;
  }
  PhysicsMaterial m;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    float* field = it.key() == "friction"           ? &m.friction
                   : it.key() == "rollingFriction"  ? &m.rollingFriction
                   : it.key() == "spinningFriction" ? &m.spinningFriction
                   : it.key() == "restitution"      ? &m.restitution
                                                    : nullptr;
    if (field == nullptr) {
      Log::Warning(where + ": unknown key '" + it.key() + "' ignored");
    } else if (!it.value().is_number()) {
      Log::Warning(where + ": '" + it.key() + "' must be a number; the default is kept");
    } else {
      *field = it.value().get<float>();
    }
  }
  // Range errors are corrected without a warning: friction -0.2 comes out as 0, restitution 1.5 as
  // 1.
  return m.Sanitized();
}

PhysicsMaterial PhysicsMaterial::Sanitized() const {
  PhysicsMaterial m = *this;
  m.friction = std::max(0.0f, m.friction);
  m.rollingFriction = std::max(0.0f, m.rollingFriction);
  m.spinningFriction = std::max(0.0f, m.spinningFriction);
  m.restitution = std::clamp(m.restitution, 0.0f, 1.0f);
  return m;
}

}  // namespace vx
