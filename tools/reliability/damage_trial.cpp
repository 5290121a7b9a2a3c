// Damaged-file trial: starts the game once for each kind of damage to each file it reads (the
// player's files, the replays among them, and the game's own data files), and checks that every
// start ends in the main menu or in a clear critical message, never in a crash, a hang or an empty
// screen, and that the player's results in files that were not damaged survive. A damaged replay
// is also won over (the best replay is read at the win) and watched. A second game started on the
// same data folder must say so and change nothing. See docs/reliability.md.
//
//   vendrix_damage_trial --game build/vendrix --assets assets [--seed 1] [--kinds all|quick]
//                        [--only SUBSTRING] [--sample N] [--work DIR]
//
// --sample N starts the game on N (file, damage) pairs drawn with the seed instead of all of them.
//
// Exit status 0 when every start passed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "reliability/trial_files.h"
#include "support/game_program.h"

namespace fs = std::filesystem;
using nlohmann::json;
using vx::test::GameProgram;

namespace {

struct Options {
  fs::path game;
  fs::path assets;
  fs::path work;
  unsigned seed = 1;
  bool quick = false;
  std::string only;
  int sample = 0;
};

struct Damage {
  const char* name;
  std::function<void(const fs::path&, std::mt19937&)> apply;
};

std::string Text(const fs::path& path) { return vx::tools::ReadFile(path).value_or(""); }

std::vector<Damage> Damages() {
  return {
      {"missing", [](const fs::path& p, std::mt19937&) { fs::remove(p); }},
      {"empty", [](const fs::path& p, std::mt19937&) { vx::tools::WriteFile(p, ""); }},
      {"cut in half", [](const fs::path& p, std::mt19937&) { std::string t = Text(p); vx::tools::WriteFile(p, t.substr(0, t.size() / 2)); }},
      {"bytes changed", [](const fs::path& p, std::mt19937& r) {
         std::string t = Text(p);
         for (int i = 0; i < 8 && !t.empty(); ++i) t[r() % t.size()] = static_cast<char>(r() % 256);
         vx::tools::WriteFile(p, t);
       }},
      {"garbage", [](const fs::path& p, std::mt19937& r) {
         std::string t(512, '\0');
         for (char& c : t) c = static_cast<char>(r() % 256);
         vx::tools::WriteFile(p, t);
       }},
      {"deep nesting", [](const fs::path& p, std::mt19937&) {
         bool xml = p.extension() == ".xml";
         std::string t;
         for (int i = 0; i < 100000; ++i) t += xml ? "<a>" : "[";
         for (int i = 0; i < 100000; ++i) t += xml ? "</a>" : "]";
         vx::tools::WriteFile(p, t);
       }},
      {"a folder in its place", [](const fs::path& p, std::mt19937&) {
         fs::remove(p);
         fs::create_directories(p / "x");
       }},
      // Special files: none may hang a read or fill the memory.
      {"a FIFO in its place", [](const fs::path& p, std::mt19937&) {
         fs::remove(p);
         mkfifo(p.c_str(), 0644);
       }},
      {"a link to /dev/zero", [](const fs::path& p, std::mt19937&) {
         fs::remove(p);
         fs::create_symlink("/dev/zero", p);
       }},
      {"over 64 MB", [](const fs::path& p, std::mt19937&) {
         vx::tools::WriteFile(p, Text(p));
         fs::resize_file(p, (64u << 20) + 1);  // sparse: no disk space taken
       }},
  };
}

// The game on `data` with `assets` (VENDRIX_ASSETS); its servers are a closed port of its own, so
// the trial never reaches a server that runs here.
GameProgram::Options GameOn(const Options& o, const fs::path& data, const fs::path& assets, const fs::path& log) {
  return {.program = o.game, .data_dir = data, .env = {{"VENDRIX_ASSETS", assets.string()}}, .log = log};
}

// Wins level 1 with its shot from the ball straight up the table (the console's aim helper).
bool WinFirstLevel(GameProgram& game) {
  game.Ask("level 10101");
  game.Ask("advance 3", 60);
  game.Ask("tap Help1/CloseButton");
  game.Ask("advance 1");
  json aim = game.Ask("aim 0 -9");
  if (!aim.is_object() || aim.value("ok", false) != true) return false;
  const json& from = aim["from"];
  const json& to = aim["to"];
  game.Ask("swipe " + from[0].dump() + " " + from[1].dump() + " " + to[0].dump() + " " + to[1].dump() + " 0.2");
  game.Ask("advance 7", 60);
  json play = game.Ask("play");
  return play.is_object() && play["finished"] == true;
}

// The player's files of a known state: coins, an unlock mark, real-looking results and replays.
void MakePlayerData(const Options& o, const fs::path& data) {
  fs::remove_all(data);
  GameProgram game(GameOn(o, data, o.assets, "/dev/null"));
  game.Ask("advance 8");
  // A won level leaves its replays (Replays/Last.vxreplay, Best-10101.vxreplay).
  if (!WinFirstLevel(game)) std::cerr << "damage trial: level 1 was not won; the replays are not among the files\n";
  game.Ask("coins 40");
  game.Ask("unlock 10301");  // results up to episode 2 stand below the mark
  game.Finish();
  // Real results on top of the tokens, in the stored format.
  std::string scores = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Levels Ver=\"1\">\n";
  for (int n = 1; n <= 12; ++n)
    scores += "  <Level" + std::to_string(n) + " Stars=\"2\" Score=\"" + std::to_string(100 + n) +
              "\" Tries=\"2\" Hits=\"1\" />\n";
  vx::tools::WriteFile(data / "World1/Episode1/Scores.xml", scores + "</Levels>\n");
  vx::tools::WriteFile(data / "World1/Episode2/Scores.xml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Levels Ver=\"1\">\n  <Level20 Stars=\"1\" "
                       "Score=\"77\" Tries=\"9\" Hits=\"0\" />\n</Levels>\n");
}

// A copy of a folder with its special files as they are (links copied as links, FIFOs made anew).
void CopyTree(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / entry.path().lexically_relative(from);
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) fs::copy_symlink(entry.path(), target);
    else if (fs::is_directory(status)) fs::create_directories(target);
    else if (fs::is_fifo(status)) mkfifo(target.c_str(), 0644);
    else if (fs::is_regular_file(status)) fs::copy_file(entry.path(), target);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--game") o.game = v, ++i;
    else if (a == "--assets") o.assets = v, ++i;
    else if (a == "--work") o.work = v, ++i;
    else if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10)), ++i;
    else if (a == "--kinds") o.quick = v == "quick", ++i;
    else if (a == "--only") o.only = v, ++i;
    else if (a == "--sample") o.sample = std::max(0, std::atoi(v.c_str())), ++i;
    else {
      std::cerr << "usage: vendrix_damage_trial --game PROGRAM --assets DIR [--seed S] [--kinds all|quick] "
                   "[--only SUBSTRING] [--sample N] [--work DIR]\n";
      return 2;
    }
  }
  if (o.game.empty() || o.assets.empty()) {
    std::cerr << "vendrix_damage_trial: --game and --assets are needed\n";
    return 2;
  }
  if (o.work.empty()) o.work = fs::temp_directory_path() / ("vendrix-damage-trial-" + std::to_string(getpid()));
  fs::remove_all(o.work);
  fs::create_directories(o.work);
  const fs::path clean_assets = o.work / "assets-clean";
  const fs::path clean_data = o.work / "data-clean";
  CopyTree(o.assets, clean_assets);
  Options made = o;
  made.assets = clean_assets;
  MakePlayerData(made, clean_data);
  const std::string clean_scores1 = Text(clean_data / "World1/Episode1/Scores.xml");
  const std::string clean_scores2 = Text(clean_data / "World1/Episode2/Scores.xml");

  // Every file the game reads: the player's, then the game's own (the level tables: a sample).
  std::vector<std::pair<bool, fs::path>> targets;  // (in the data folder, relative path)
  for (const auto& f : vx::tools::FilesUnder(clean_data)) targets.push_back({true, f});
  for (const auto& f : vx::tools::FilesUnder(clean_assets)) {
    std::string s = f.string();
    bool table = s.starts_with("Prefabs/Levels/");
    bool data_file = f.extension() == ".json" || f.extension() == ".xml";
    if (!data_file || (table && s != "Prefabs/Levels/Level1.json" && s != "Prefabs/Levels/Level2.json")) continue;
    targets.push_back({false, f});
  }
  std::vector<Damage> damages = Damages();
  if (o.quick) damages = {damages[0], damages[2], damages[4]};

  std::mt19937 random(o.seed);
  int starts = 0, crashes = 0, stuck = 0, losses = 0;

  // Two games on one data folder: the second says the game is running, exits and writes nothing.
  {
    const fs::path shared = o.work / "data-shared";
    CopyTree(clean_data, shared);
    GameProgram first(GameOn(o, shared, clean_assets, o.work / "game.log"));
    first.Ask("advance 9", 60);
    json set = first.Ask("coins 5000");
    std::vector<std::string> before;
    for (const auto& f : vx::tools::FilesUnder(shared)) before.push_back(Text(shared / f));
    GameProgram::ScriptRun second =
        GameProgram::RunScript(GameOn(o, shared, clean_assets, o.work / "game.log"), {"advance 9", "coins 1233", "quit"}, 60);
    ++starts;
    std::vector<std::string> after;
    for (const auto& f : vx::tools::FilesUnder(shared)) after.push_back(Text(shared / f));
    json state = first.Ask("state");
    if (set.value("ok", false) != true || second.status != 3 || after != before || !state.is_object() ||
        state["coins"] != 5000) {
      ++losses;
      std::cerr << "damage trial: a second game on the same folder ended with status " << second.status
                << (after != before ? " and changed the first game's files" : "") << "\n";
    }
    first.Finish();
  }
  const fs::path assets = o.work / "assets";
  const fs::path data = o.work / "data";
  CopyTree(clean_assets, assets);
  std::vector<std::pair<size_t, size_t>> runs;  // (target, damage)
  for (size_t t = 0; t < targets.size(); ++t)
    if (o.only.empty() || targets[t].second.string().find(o.only) != std::string::npos)
      for (size_t d = 0; d < damages.size(); ++d) runs.push_back({t, d});
  if (o.sample > 0 && static_cast<size_t>(o.sample) < runs.size()) {
    std::shuffle(runs.begin(), runs.end(), random);
    runs.resize(static_cast<size_t>(o.sample));
  }
  for (const auto& [t, d] : runs) {
    // Plain names, not a structured binding: clang 14 does not capture those in lambdas.
    const bool in_data = targets[t].first;
    const fs::path& file = targets[t].second;
    const Damage& damage = damages[d];
    {
      CopyTree(clean_data, data);
      fs::path target = (in_data ? data : assets) / file;
      damage.apply(target, random);
      std::string label = (in_data ? "data/" : "assets/") + file.string() + " " + damage.name;
      ++starts;
      GameProgram game(GameOn(o, data, assets, o.work / "game.log"));
      json boot = game.Ask("advance 9", 60);
      json panels = boot.is_null() ? json() : game.Ask("panels");
      json critical = panels.is_null() ? json() : game.Ask("get CriticalScreen/CriticalMessage");
      json state = critical.is_null() ? json() : game.Ask("state");
      // From the main menu, a level: it must be playable (a ball on the table) or say why not.
      json level_panels, play;
      bool at_menu = panels.is_object() && std::find(panels["panels"].begin(), panels["panels"].end(), "MainMenu") !=
                                               panels["panels"].end();
      if (!state.is_null() && at_menu) {
        game.Ask("level 10102");
        game.Ask("advance 3", 60);
        level_panels = game.Ask("panels");
        play = level_panels.is_null() ? json() : game.Ask("play");
        if (play.is_null()) state = nullptr;
      }
      // A damaged replay: the next win reads the best one, and watching it must end with a reason.
      const bool replay_file = in_data && file.string().starts_with("Replays/");
      int status = state.is_null() ? -1 : game.Finish();
      if (!state.is_null() && at_menu && replay_file) {
        // On a copy: the win stores its own result, which is not what the loss check looks for.
        const fs::path won = o.work / "data-won";
        CopyTree(data, won);
        GameProgram winner(GameOn(o, won, assets, o.work / "game.log"));
        winner.Ask("advance 9", 60);
        if (!WinFirstLevel(winner) || winner.Ask("state").is_null()) {
          state = nullptr;
          std::cerr << "damage trial: " << label << ": winning level 1 again did not end well (" << winner.Ending() << ")\n";
        }
        winner.Finish();
        GameProgram::Options watch = GameOn(o, fs::path(), assets, o.work / "game.log");
        watch.args = {"--replay", (won / file).string()};
        const GameProgram::Output watched = GameProgram::RunOnce(watch, 120);
        if (watched.status < 0 || watched.status > 2) {
          state = nullptr;
          std::cerr << "damage trial: " << label << ": watching the replay ended with status " << watched.status << "\n";
        }
      }
      if (state.is_null() || status != 0) {
        ++crashes;
        std::cerr << "damage trial: " << label << ": the game crashed or hung (" << game.Ending() << ")\n";
      } else {
        json shown = panels["panels"];
        bool menu = std::find(shown.begin(), shown.end(), "MainMenu") != shown.end();
        bool error_panel = std::find(shown.begin(), shown.end(), "ErrorPanel") != shown.end();
        bool built_in = critical.value("ok", false) && critical.value("visible", false);
        if (!menu && !error_panel && !built_in) {
          ++stuck;
          std::cerr << "damage trial: " << label << ": neither the main menu nor a critical message (panels "
                    << shown.dump() << ")\n";
        }
        if (!level_panels.is_null() && !play.is_null()) {
          json in_level = level_panels["panels"];
          bool playable = play.value("ok", false) && play["ball"].is_object();
          bool told = std::find(in_level.begin(), in_level.end(), "ErrorPanel") != in_level.end();
          if (!playable && !told) {
            ++stuck;
            std::cerr << "damage trial: " << label << ": a level with no ball and no message (panels "
                      << in_level.dump() << ")\n";
          }
        }
        // The results of the player's files that were not damaged are all there.
        auto check = [&](const char* rel, const std::string& clean) {
          if (in_data && file == rel) return;
          std::vector<int> before = vx::tools::ScoresOfFile(clean), after = vx::tools::ScoresOfFile(Text(data / rel));
          for (size_t n = 1; n < before.size(); ++n)
            if (before[n] != 0 && after[n] != before[n]) {
              ++losses;
              std::cerr << "damage trial: " << label << ": " << rel << " level " << n << " had " << before[n]
                        << ", now " << after[n] << "\n";
            }
        };
        check("World1/Episode1/Scores.xml", clean_scores1);
        check("World1/Episode2/Scores.xml", clean_scores2);
      }
      if (in_data) fs::remove_all(data);
      else CopyTree(clean_assets / file.parent_path(), assets / file.parent_path());
    }
  }
  std::printf("damage trial: starts=%d crashes=%d stuck=%d losses=%d files=%zu kinds=%zu seed=%u\n", starts, crashes,
              stuck, losses, targets.size(), damages.size(), o.seed);
  bool ok = crashes == 0 && stuck == 0 && losses == 0;
  if (ok) fs::remove_all(o.work);
  else std::printf("damage trial: the work folder and the game's log are kept in %s\n", o.work.c_str());
  return ok ? 0 : 1;
}
