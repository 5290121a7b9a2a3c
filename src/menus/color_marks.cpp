/*
 * Switches the shared ball, hole and done-hole materials between marked and plain textures, and
 * keeps the choice as a preference string; Stored only reads it, so a caller has to pass the
 * result to Apply, while Store saves and applies in one call.
 */
#include "menus/color_marks.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"

namespace vx {

void ColorMarks::Apply(Engine& engine, bool on) {
  MaterialLibrary& materials = engine.System<MaterialLibrary>();
  for (const char* colour : {"Blue", "Yellow", "Green", "Red"}) {
    const std::string c = colour;
    const struct {
      std::string material, marked, plain;
    } looks[] = {{"Materials/Ball-" + c, "Textures/Ball-" + c, "Textures/Ball-NoColor"},
                 {"Materials/Hole-" + c, "Textures/Hole-" + c, "Textures/Hole-NoColor"},
                 {"Materials/HoleDone-" + c, "Textures/HoleDone-" + c, "Textures/HoleDone-NoColor"}};
    // A material the library does not return is skipped and the others still change. With marks
    // off, "Materials/Ball-Blue" gets "Textures/Ball-NoColor".
    for (const auto& look : looks)
      if (auto material = materials.Get(look.material)) material->texture = on ? look.marked : look.plain;
  }
}

bool ColorMarks::Stored(Engine& engine) {
  return engine.System<Services>().prefs().GetString(kPreference, "1") != "0";
}

void ColorMarks::Store(Engine& engine, bool on) {
  Preferences& prefs = engine.System<Services>().prefs();
  prefs.SetString(kPreference, on ? "1" : "0");
  prefs.Save();
  Apply(engine, on);
}

}  // namespace vx
