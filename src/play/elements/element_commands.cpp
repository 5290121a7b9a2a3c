/*
 * Gives the console a view of the table elements and control of the table seed. Elements() walks
 * the component types one after another, lets Entry() build the fields common to them all and adds
 * what is particular to a type. Register() binds that list to the "elements" command and TableSeed
 * to "seed". Reading the elements changes nothing in them; only "seed" with an argument sets
 * state.
 */
#include "play/elements/element_commands.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/motion/path_follower.h"
#include "play/elements/arrow_ai.h"
#include "play/elements/barrier_hole_ai.h"
#include "play/elements/black_hole_ai.h"
#include "play/elements/mov_circular_ai.h"
#include "play/elements/mover_path.h"
#include "play/elements/path_mover.h"
#include "play/elements/slower_ai.h"
#include "play/elements/spin_ai.h"
#include "play/elements/spinner_ai.h"
#include "play/elements/switch_ai.h"
#include "play/table_seed.h"

namespace vx {

namespace {

nlohmann::json Vec(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// The colour has two empty-looking forms: a kind without a colour passes nullopt and gets JSON
// null, while a neutral element of a coloured kind gets the text "NoColor".
nlohmann::json Entry(const Component& c, std::string_view kind, std::optional<ColorEnum> color) {
  nlohmann::json e;
  e["kind"] = std::string(kind);
  e["name"] = c.gameObject().name();
  e["color"] = color ? nlohmann::json(std::string(ToString(*color))) : nlohmann::json(nullptr);
  e["position"] = Vec(c.transform().position());
  return e;
}

}  // namespace

nlohmann::json ElementCommands::Elements(Engine& engine) {
  nlohmann::json out = nlohmann::json::array();
  for (ArrowAI* a : engine.FindObjectsOfType<ArrowAI>()) {
    nlohmann::json e = Entry(*a, "Arrow", a->Color);
    e["direction"] = Vec(a->transform().forward());
    e["switchable"] = a->CanBeSwitched;
    out.push_back(e);
  }
  for (SlowerAI* s : engine.FindObjectsOfType<SlowerAI>()) out.push_back(Entry(*s, "Slower", s->Color));
  for (SpinAI* s : engine.FindObjectsOfType<SpinAI>()) {
    nlohmann::json e = Entry(*s, "SpinPad", s->Color);
    // This angle is relative to the parent, whereas the circular mover's below is in world space;
    // the two are not comparable on a rotated parent.
    e["angle"] = s->transform().localEulerAngles().y;
    out.push_back(e);
  }
  for (SwitchAI* s : engine.FindObjectsOfType<SwitchAI>()) {
    nlohmann::json e = Entry(*s, "Switch", s->Color);
    e["on"] = s->isON;
    // timeOut is reported only while the switch is on; otherwise the field is 0, whatever timeOut
    // holds.
    e["seconds_left"] = s->isON ? s->timeOut : 0;
    out.push_back(e);
  }
  for (BlackHoleAI* b : engine.FindObjectsOfType<BlackHoleAI>()) {
    nlohmann::json e = Entry(*b, "BlackHole", std::nullopt);
    e["swallowed"] = b->Swallowed();
    out.push_back(e);
  }
  for (SpinnerAI* s : engine.FindObjectsOfType<SpinnerAI>()) out.push_back(Entry(*s, "Spinner", std::nullopt));
  for (MovCircularAI* m : engine.FindObjectsOfType<MovCircularAI>()) {
    nlohmann::json e = Entry(*m, "CircularMover", std::nullopt);
    e["angle"] = m->transform().eulerAngles().y;
    out.push_back(e);
  }
  for (BarrierHoleAI* b : engine.FindObjectsOfType<BarrierHoleAI>()) {
    nlohmann::json e = Entry(*b, "Barrier", std::nullopt);
    // The local z that BarrierHoleAI swings around 0, so its sign tells the side the barrier is
    // on.
    e["offset"] = b->transform().localPosition().z;
    out.push_back(e);
  }
  for (MoverPath* p : engine.FindObjectsOfType<MoverPath>()) {
    nlohmann::json e = Entry(*p, "MoverPath", std::nullopt);
    e["start_waypoints"] = p->StartWaypoints();
    out.push_back(e);
  }
  for (PathMover* m : engine.FindObjectsOfType<PathMover>()) {
    nlohmann::json e = Entry(*m, "Mover", std::nullopt);
    e["state"] = m->IsBlocked() ? "blocked" : "driving";
    e["blocked_by"] = m->pendingColliders.size();
    // The waypoint field is present only when the mover's own object has a PathFollower, so
    // readers must allow for its absence.
    if (PathFollower* f = m->gameObject().GetComponent<PathFollower>()) e["waypoint"] = f->currentWaypoint();
    out.push_back(e);
  }
  return out;
}

void ElementCommands::Register(ConsoleContext& context) {
  Engine& engine = context.engine;
  // The handler holds a reference to the engine beyond this call, so the engine must outlive the
  // registered command.
  context.console.Register("elements", "", [&engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: elements");
    return Console::Ok({{"elements", Elements(engine)}});
  });
  context.console.Register("seed", "[N|clock]", [](const Console::Args& args) {
    if (args.size() > 1) return Console::Fail("usage: seed [N|clock]");
    // Without an argument nothing is set and the command just reports. "clock" clears the fixed
    // seed, and "seed 42" fixes it at 42; both then fall through to the same report.
    if (args.size() == 1) {
      if (args[0] == "clock") {
        TableSeed::SetFixed(std::nullopt);
      } else {
        int seed = 0;
        // Parsed as a signed int so that a negative number is refused here instead of wrapping to
        // a huge value in the cast to unsigned.
        if (!Console::ParseInt(args[0], seed) || seed < 0)
          return Console::Fail("seed: expects a whole number of 0 or more, or clock");
        TableSeed::SetFixed(static_cast<std::uint32_t>(seed));
      }
    }
    const auto seed = TableSeed::Fixed();
    return Console::Ok(
        {{"seed", seed ? nlohmann::json(*seed) : nlohmann::json("clock")}, {"table", TableSeed::Current()}});
  });
}

}  // namespace vx
