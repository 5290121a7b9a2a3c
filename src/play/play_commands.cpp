/*
 * Answers the console's play commands from the live controllers. Register hands each command a
 * small function that checks its arguments, looks the controllers up afresh through their Instance
 * calls, and answers with Ok and data or Fail and a sentence. Nothing is kept between calls, so a
 * command works across level loads and fails with a reason while its controller is absent. Play
 * builds the largest answer, and the "play" command turns its null into a failure.
 */
#include "play/play_commands.h"

#include <cmath>
#include <optional>
#include <string>

#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/flow_commands.h"
#include "flow/game_manager.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/game_object.h"
#include "play/ball_ai.h"
#include "play/ball_controller.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/menu_controller.h"
#include "play/table_controller.h"

namespace vx {

namespace {

// Leaves `out` untouched on failure. Words that parse as infinity or NaN are refused, so they
// never reach the swipe calculation.
bool ParseFloat(const std::string& word, float& out) {
  double value = 0;
  if (!Console::ParseDouble(word, value) || !std::isfinite(value)) return false;
  out = static_cast<float>(value);
  return true;
}

nlohmann::json Point(const Vec2& p) { return nlohmann::json::array({p.x, p.y}); }

}  // namespace

nlohmann::json PlayCommands::Play() {
  GameController* game = GameController::Instance();
  if (game == nullptr) return nullptr;
  nlohmann::json answer;
  answer["state"] = std::string(ToString(game->CurState()));
  answer["finished"] = game->IsLevelFinished();
  answer["tries"] = game->Tries();
  answer["hits"] = game->Hits();
  MenuController* hud = MenuController::Instance();
  // The remaining time is held by the playing screen, not the game controller, so it is null when
  // that screen does not exist.
  answer["time_left"] = hud ? nlohmann::json(hud->remainingTime()) : nlohmann::json(nullptr);

  nlohmann::json stock = nlohmann::json::object();
  TableController* table = game->CurTableController();
  // Each colour maps to a pair, the present count first and the maximum second: [2, 5] means 2 of
  // 5. Without a table the object stays empty rather than null, so a reader can still look keys up
  // in it.
  if (table != nullptr)
    for (ColorEnum color : kAllColors)
      stock[std::string(ToString(color))] = {table->Balls(color), table->MaxBalls(color)};
  answer["stock"] = stock;

  BallController* balls = BallController::Instance();
  // The ball counts only while BallCreated holds; otherwise the answer has a null "ball" instead
  // of a position.
  GameObject* ball = balls && balls->BallCreated() ? balls->Ball() : nullptr;
  if (ball != nullptr) {
    const Vec3 p = ball->transform().position();
    BallAI* ai = ball->GetComponent<BallAI>();
    // The ball's own colour comes first; the controller's current colour stands in only when the
    // object has no BallAI.
    answer["ball"] = {{"color", ai ? std::string(ToString(ai->Color)) : std::string(ToString(balls->CurrentColor()))},
                      {"x", p.x},
                      {"y", p.y},
                      {"z", p.z}};
  } else {
    answer["ball"] = nullptr;
  }

  nlohmann::json holes = nlohmann::json::array();
  if (table != nullptr) {
    // Fetched once for the whole loop; a hole is reported open when it is found in this list, so
    // the list must describe the same table as AllHoles.
    const std::vector<HoleAI*> open = table->OpenHoles();
    for (HoleAI* hole : table->AllHoles()) {
      const Vec3 p = hole->transform().position();
      holes.push_back({{"color", std::string(ToString(hole->Color))},
                       {"x", p.x},
                       {"z", p.z},
                       {"open", std::find(open.begin(), open.end(), hole) != open.end()}});
    }
  }
  answer["holes"] = holes;

  // Beyond the table's keys: the level and the result recorded for it.
  LevelItem* level = game->CurrentLevel();
  // These three go null together when the game has no current level.
  answer["level"] = level ? nlohmann::json(level->UniqueNum()) : nlohmann::json(nullptr);
  answer["score"] = level ? nlohmann::json(level->Score()) : nlohmann::json(nullptr);
  answer["stars"] = level ? nlohmann::json(level->Stars()) : nlohmann::json(nullptr);
  return answer;
}

void PlayCommands::Register(ConsoleContext& context) {
  // The flow side receives a function instead of a value, so the state is read at the moment it is
  // asked for. No game controller gives nullopt, not an empty string.
  FlowCommands::SetPlayStateProvider([]() -> std::optional<std::string> {
    GameController* game = GameController::Instance();
    if (game == nullptr) return std::nullopt;
    return std::string(ToString(game->CurState()));
  });


  context.console.Register("level", "UNIQUE", [](const Console::Args& args) {
    int unique = 0;
    if (args.size() != 1 || !Console::ParseInt(args[0], unique))
      return Console::Fail("usage: level UNIQUE (a level's unique number, e.g. 10101)");
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return Console::Fail("level: no game manager yet (the main scene is not loaded)");
    LevelItem* level = game->WorldsList().FindLevel(unique);
    if (level == nullptr) return Console::Fail("level: no level " + std::to_string(unique) + " in the catalogue");
    game->LoadLevel(level);
    // LoadLevel's outcome is read from the manager afterwards. If the wanted level is now current,
    // it was accepted; if it is the pending one, the player still has to decide about unlocking;
    // anything else is a refusal. Asking for the level already current also ends in Ok.
    if (game->CurrentLevel() != level) {
      if (game->PendingLevelItem() == level)
        return Console::Fail("level: " + std::to_string(unique) + " waits for an unlock decision");
      return Console::Fail("level: " + std::to_string(unique) + " may not be played (locked)");
    }
    return Console::Ok({{"level", unique}});
  });

  context.console.Register("play", "", [](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: play");
    nlohmann::json answer = Play();
    // Play gives a bare null only without a game controller, so a missing table, ball or level
    // still counts as a successful answer.
    if (answer.is_null()) return Console::Fail("play: no level is being played");
    return Console::Ok(std::move(answer));
  });

  context.console.Register("aim", "X Z", [](const Console::Args& args) {
    float x = 0, z = 0;
    if (args.size() != 2 || !ParseFloat(args[0], x) || !ParseFloat(args[1], z))
      return Console::Fail("usage: aim X Z (a point of the table)");
    BallController* balls = BallController::Instance();
    if (balls == nullptr) return Console::Fail("aim: no ball controller (no level scene)");
    // Checked before SwipeToward so that a missing ball and an unreachable point get different
    // messages.
    if (!balls->BallCreated()) return Console::Fail("aim: no ball is waiting");
    auto swipe = balls->SwipeToward(x, z);
    if (!swipe) return Console::Fail("aim: no upward swipe reaches that point from the waiting ball");
    return Console::Ok({{"from", Point(swipe->first)}, {"to", Point(swipe->second)}});
  });

  // The level's playing screen off or on again: pictures of the table alone (tools/element_icons.py).
  context.console.Register("hud", "show|hide", [](const Console::Args& args) {
    if (args.size() != 1 || (args[0] != "show" && args[0] != "hide")) return Console::Fail("usage: hud show|hide");
    MenuController* hud = MenuController::Instance();
    if (hud == nullptr) return Console::Fail("hud: no level is loaded");
    if (args[0] == "hide") hud->HidePlayingMenu();
    else hud->ShowPlayingMenu();
    // The answer is true after "show" and false after "hide"; it echoes the request and does not
    // read the screen back.
    return Console::Ok({{"hud", args[0] == "show"}});
  });
}

}  // namespace vx
