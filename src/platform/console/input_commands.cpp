/*
 * Lets scripts play the device: most commands here check their words, feed an event into the Input
 * system and then run at least one frame, so the game has seen the event before the answer is
 * written. Most answer with the engine's time after those frames, which lets a script follow the
 * clock. The exception is the lookup of an object's position, which feeds nothing and runs no
 * frame. The handlers hold references to the context and its engine, so both have to outlive the
 * registered commands.
 */
#include "platform/console/input_commands.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/object_path.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace vx {
namespace {

// Compared with the frame count, not the seconds: 60 s at 1/60 s a frame is exactly 3600 and still
// passes.
constexpr int kMaxSwipeFrames = 60 * 60;  // a minute of frames: a typo must not hang the script
constexpr int kMaxScreenSide = 16384;

// Rounds to whole microseconds, so one frame of 1/60 s reads 0.016667 instead of a long binary
// fraction.
nlohmann::json TimeAnswer(Engine& engine) {
  return {{"time", std::round(engine.time().unscaledTime() * 1e6) / 1e6}};
}

// Rounds to the nearest multiple of unit: 1.23456 with a unit of 1e-4 gives about 1.2346.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

// Ignores case and takes both spellings of canceled. An unknown word returns false and leaves out
// untouched, so callers must not read it then.
bool ParsePhase(const std::string& word, TouchPhase& out) {
  static const std::pair<const char*, TouchPhase> kPhases[] = {
      {"began", TouchPhase::Began},       {"moved", TouchPhase::Moved},   {"stationary", TouchPhase::Stationary},
      {"ended", TouchPhase::Ended},       {"canceled", TouchPhase::Canceled}, {"cancelled", TouchPhase::Canceled}};
  std::string lower;
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [name, phase] : kPhases)
    if (lower == name) return (out = phase, true);
  return false;
}

bool ParseFinite(const std::string& word, double& out) { return Console::ParseDouble(word, out) && std::isfinite(out); }

// The keyboard's and controllers' buttons by name, as scripts write them.
constexpr std::pair<const char*, InputButton> kButtons[] = {
    {"left", InputButton::Left},         {"right", InputButton::Right},
    {"up", InputButton::Up},             {"down", InputButton::Down},
    {"shoot", InputButton::Shoot},       {"confirm", InputButton::Confirm},
    {"next", InputButton::Next},         {"previous", InputButton::Previous},
    {"strengthup", InputButton::StrengthUp}, {"strengthdown", InputButton::StrengthDown},
    {"pause", InputButton::Pause},       {"color1", InputButton::Color1},
    {"color2", InputButton::Color2},     {"color3", InputButton::Color3},
    {"color4", InputButton::Color4},     {"colorprevious", InputButton::ColorPrevious},
    {"colornext", InputButton::ColorNext}};
constexpr std::pair<const char*, InputAxis> kAxes[] = {
    {"aimx", InputAxis::AimX}, {"aimy", InputAxis::AimY}, {"strength", InputAxis::Strength}};

// The button and axis tables are written in lower case, so a typed name is lowered before it is
// compared.
std::string Lower(const std::string& word) {
  std::string lower;
  for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

void InputCommands::Register(ConsoleContext& ctx) {
  Console& console = ctx.console;
  Engine& engine = ctx.engine;

  // Presses or releases a named button and lets the game run meanwhile. The "down" form feeds no
  // release, so a script can hold one button while it sends other commands, and ends the hold with
  // "up".
  console.Register("button", "NAME down|up|tap [SECONDS]", [&ctx, &engine](const Console::Args& args) {
    const char* usage =
        "usage: button NAME down|up|tap [SECONDS] (NAME: left, right, up, down, shoot, confirm, next, previous, "
        "strengthup, strengthdown, pause, color1 to color4, colorprevious, colornext)";
    if (args.size() < 2 || args.size() > 3) return Console::Fail(usage);
    const std::string name = Lower(args[0]), how = Lower(args[1]);
    const InputButton* button = nullptr;
    for (const auto& [n, b] : kButtons)
      if (name == n) button = &b;
    // Used when SECONDS is left out: one frame on a device with a 1/60 s clock.
    double seconds = 1.0 / 60.0;
    if (button == nullptr || (how != "down" && how != "up" && how != "tap") ||
        (args.size() == 3 && (!ParseFinite(args[2], seconds) || seconds < 0 || seconds > 60)))
      return Console::Fail(usage);
    Input& input = engine.System<Input>();
    if (how == "up") {
      input.FeedButton(*button, false);
      ctx.run_frames(1);
    } else {
      // Down for SECONDS (one frame unless said), then up for tap.
      input.FeedButton(*button, true);
      // Seconds become the nearest number of frames: 0.5 s at 1/60 s is 30. The minimum of one
      // makes sure a press of 0 seconds still lasts a frame in which the game can notice it.
      ctx.run_frames(std::max(1, static_cast<int>(std::lround(seconds / ctx.frame_seconds))));
      if (how == "tap") {
        input.FeedButton(*button, false);
        // The release needs a frame of its own, or the answer would come before the game had run
        // with the button up.
        ctx.run_frames(1);
      }
    }
    return Console::Ok(TimeAnswer(engine));
  });

  // Feeds an axis value once and runs a frame; no return to 0 is fed afterwards.
  console.Register("stick", "AXIS VALUE", [&ctx, &engine](const Console::Args& args) {
    double value = 0;
    const InputAxis* axis = nullptr;
    if (args.size() == 2)
      for (const auto& [n, a] : kAxes)
        if (Lower(args[0]) == n) axis = &a;
    // With a wrong word count the axis was not looked up and is still null, so this test stops
    // before args[1] is read.
    if (axis == nullptr || !ParseFinite(args[1], value) || value < -1 || value > 1)
      return Console::Fail("usage: stick AXIS VALUE (AXIS: aimx, aimy or strength; VALUE -1 to 1)");
    engine.System<Input>().FeedAxis(*axis, static_cast<float>(value));
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  console.Register("touch", "PHASE X Y [ID]", [&ctx, &engine](const Console::Args& args) {
    TouchPhase phase;
    double x = 0, y = 0;
    int id = 0;
    // The count is tested first because the later tests index args. They also fill phase, x and y,
    // which are meaningful only once all of them have passed.
    if (args.size() < 3 || args.size() > 4 || !ParsePhase(args[0], phase) || !ParseFinite(args[1], x) ||
        !ParseFinite(args[2], y) || (args.size() == 4 && !Console::ParseInt(args[3], id)))
      return Console::Fail("usage: touch PHASE X Y [ID] (PHASE: Began, Moved, Stationary, Ended or Canceled)");
    engine.System<Input>().FeedTouch(phase, {static_cast<float>(x), static_cast<float>(y)}, id);
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  // Plays a whole drag as one finger: a frame for the press, the moves, and a frame for the
  // release. With 0.5 s at 1/60 s that is 30 moves and 32 frames in all.
  console.Register("swipe", "X1 Y1 X2 Y2 SECONDS", [&ctx, &engine](const Console::Args& args) {
    double v[5];
    bool ok = args.size() == 5;
    // Stops at the first bad word, so v is fully set only when ok is still true; v[4] is read
    // under that condition.
    for (size_t i = 0; ok && i < 5; ++i) ok = ParseFinite(args[i], v[i]);
    if (!ok || v[4] < 0) return Console::Fail("usage: swipe X1 Y1 X2 Y2 SECONDS (SECONDS 0 or more)");
    // A part of a frame counts as a full one: 0.26 s at 1/60 s is 15.6 and becomes 16. The small
    // subtraction keeps a quotient a hair above a whole number from adding a frame.
    double frames_exact = std::ceil(v[4] / ctx.frame_seconds - 1e-9);
    // Tested while still a double, since converting a huge value to int would be undefined.
    if (frames_exact > kMaxSwipeFrames) return Console::Fail("swipe: at most 60 seconds");
    // A swipe of 0 seconds still gets one move, which also keeps the division by moves below from
    // being by zero.
    const int moves = std::max(1, static_cast<int>(frames_exact));
    const Vec2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
    const Vec2 to{static_cast<float>(v[2]), static_cast<float>(v[3])};
    Input& input = engine.System<Input>();
    input.FeedTouch(TouchPhase::Began, from, Input::kMouseFingerId);
    ctx.run_frames(1);
    for (int i = 1; i <= moves; ++i) {
      // Runs from 1/moves to 1, as the press already covered the start point; the last move lands
      // on the end point, where the finger is then lifted.
      float t = static_cast<float>(i) / static_cast<float>(moves);
      input.FeedTouch(TouchPhase::Moved, from + (to - from) * t, Input::kMouseFingerId);
      ctx.run_frames(1);
    }
    input.FeedTouch(TouchPhase::Ended, to, Input::kMouseFingerId);
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  console.Register("screen", "W H", [&ctx, &engine](const Console::Args& args) {
    int w = 0, h = 0;
    if (args.size() != 2 || !Console::ParseInt(args[0], w) || !Console::ParseInt(args[1], h) || w <= 0 || h <= 0 ||
        w > kMaxScreenSide || h > kMaxScreenSide)
      return Console::Fail("usage: screen W H (pixels, 1 to 16384)");
    engine.System<Input>().FeedScreen(w, h);
    ctx.run_frames(1);
    // The size is read back from Input after the frame, so the answer tells what took effect
    // rather than what was typed.
    return Console::Ok({{"width", engine.System<Input>().screenWidth()}, {"height", engine.System<Input>().screenHeight()}});
  });

  console.Register("back", "", [&ctx, &engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: back");
    engine.System<Input>().FeedBackKey();
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  // Uses a separate feed from the "back" command, so scripts can tell the two keys apart.
  console.Register("escape", "", [&ctx, &engine](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: escape");
    engine.System<Input>().FeedEscapeKey();
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  // The keyboard typing into the text field that has it, as a device feeds it in text entry.
  console.Register("text", "TEXT", [&ctx, &engine](const Console::Args& args) {
    if (args.size() != 1) return Console::Fail("usage: text TEXT (quote a text with spaces)");
    // Text without a field to receive it is an error, so a script learns that its tap on the field
    // did not work.
    if (!engine.System<Input>().textEntry()) return Console::Fail("text: no text field has the keyboard (tap one first)");
    engine.System<Input>().FeedText(args[0]);
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  // Unlike button and axis names, key names are compared as typed: "Enter" is refused, "enter"
  // accepted.
  console.Register("textkey", "KEY", [&ctx, &engine](const Console::Args& args) {
    static const std::pair<std::string_view, TextKey> kKeys[] = {
        {"backspace", TextKey::Backspace}, {"delete", TextKey::Delete}, {"left", TextKey::Left},
        {"right", TextKey::Right},         {"home", TextKey::Home},     {"end", TextKey::End},
        {"enter", TextKey::Enter},         {"escape", TextKey::Escape}};
    const TextKey* key = nullptr;
    for (const auto& [name, k] : kKeys)
      if (args.size() == 1 && args[0] == name) key = &k;
    if (key == nullptr)
      return Console::Fail("usage: textkey KEY (KEY: backspace, delete, left, right, home, end, enter, escape)");
    if (!engine.System<Input>().textEntry()) return Console::Fail("textkey: no text field has the keyboard (tap one first)");
    engine.System<Input>().FeedTextKey(*key);
    ctx.run_frames(1);
    return Console::Ok(TimeAnswer(engine));
  });

  console.Register("where", "PATH", [&engine](const Console::Args& args) {
    if (args.size() != 1 || args[0].empty()) return Console::Fail("usage: where PATH");
    // The path search starts from objects without a parent, so the roots are picked out of the
    // full list first.
    std::vector<GameObject*> roots;
    for (GameObject* o : engine.Objects(true))
      if (o->transform().parent() == nullptr) roots.push_back(o);
    std::vector<GameObject*> found = ObjectPath::FindAll(roots, args[0]);
    // An object on its way out must not be answered, nor make the path ambiguous beside its
    // replacement.
    std::erase_if(found, [](GameObject* o) { return o->IsDestroying(); });
    if (found.empty()) return Console::Fail("where: no object at " + args[0]);
    // Picking one of several matches would hide a mistake in the script, so the answer lists them
    // instead.
    if (found.size() > 1)
      return Console::Fail("where: " + args[0] + " is ambiguous: " + ObjectPath::Describe(found));
    Vec3 p = found.front()->transform().position();
    nlohmann::json answer;
    answer["world"] = {Round(p.x, 1e-4), Round(p.y, 1e-4), Round(p.z, 1e-4)};
    if (Camera* camera = Camera::Main(engine)) {
      Vec3 s = camera->WorldToScreenPoint(p);
      answer["screen"] = {Round(s.x, 1e-2), Round(s.y, 1e-2)};
    } else {
      // The key stays in the answer as null, so a reader can tell a scene without a main camera
      // from a missing field.
      answer["screen"] = nullptr;
    }
    return Console::Ok(answer);
  });
}

}  // namespace vx
