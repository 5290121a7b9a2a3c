// Kill trial: starts the game on a data folder, sends it saves (coin balances and unlocks) and
// kills it with SIGKILL at a random moment while they are being written, restarts it and checks
// that everything it had answered as saved is still there. See docs/reliability.md.
//
//   vendrix_kill_trial --game build/vendrix [--trials 200] [--seed 1] [--work DIR] [--max-kill-ms 40]
//
// Exit status 0 when no trial lost anything reported as saved and the game never crashed or hung.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reliability/trial_files.h"
#include "support/game_program.h"

namespace fs = std::filesystem;
using vx::test::GameProgram;

namespace {

struct Options {
  fs::path game;
  fs::path work;
  int trials = 200;
  unsigned seed = 1;
  int max_kill_ms = 40;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--game" && value(v)) o.game = v;
    else if (a == "--work" && value(v)) o.work = v;
    else if (a == "--trials" && value(v)) o.trials = std::clamp(std::atoi(v.c_str()), 1, 100000);
    else if (a == "--seed" && value(v)) o.seed = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
    else if (a == "--max-kill-ms" && value(v)) o.max_kill_ms = std::clamp(std::atoi(v.c_str()), 0, 10000);
    else return false;
  }
  return !o.game.empty();
}

// What the game answered as saved, and what was still in flight when it was killed.
struct Expectation {
  int coins = 0;               // last balance answered as saved
  std::set<int> coins_maybe;   // balances sent after it whose answer never came
  int unlocked = 10101;        // highest unlock answered as saved
};

int LevelIndex(int unique) { return (unique / 100 % 100 - 1) * 20 + unique % 100; }  // world 1 only
int UniqueOf(int index) { return 10000 + ((index - 1) / 20 + 1) * 100 + (index - 1) % 20 + 1; }

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::cerr << "usage: vendrix_kill_trial --game PROGRAM [--trials N] [--seed S] [--work DIR] [--max-kill-ms MS]\n";
    return 2;
  }
  if (o.work.empty()) o.work = fs::temp_directory_path() / ("vendrix-kill-trial-" + std::to_string(getpid()));
  fs::remove_all(o.work);
  fs::create_directories(o.work);
  const fs::path data = o.work / "data";
  const fs::path log = o.work / "game.log";
  std::mt19937 random(o.seed);
  Expectation expect;
  int starts = 0, losses = 0, crashes = 0, kills = 0, saves_confirmed = 0;

  auto fail = [&](const std::string& what) {
    ++losses;
    std::cerr << "kill trial: " << what << "\n";
  };

  for (int trial = 0; trial < o.trials; ++trial) {
    if (expect.unlocked >= 10420) {  // every level open: start over on a fresh device
      fs::remove_all(data);
      expect = Expectation{};
    }
    // Its servers are a closed port of its own: the trial never reaches a server that runs here.
    GameProgram game({.program = o.game, .data_dir = data, .log = log});
    ++starts;
    nlohmann::json boot = game.Ask("advance 8");
    nlohmann::json state = boot.is_null() ? nlohmann::json() : game.Ask("state");
    if (!state.is_object() || state.value("ok", false) != true) {
      ++crashes;
      std::cerr << "kill trial " << trial << ": the game did not start (" << game.Ending() << ")\n";
      continue;
    }
    // Nothing answered as saved is lost.
    int coins = state["coins"].is_number() ? state["coins"].get<int>() : -1;
    if (coins != expect.coins && !expect.coins_maybe.count(coins))
      fail("trial " + std::to_string(trial) + ": balance " + std::to_string(coins) + ", saved was " +
           std::to_string(expect.coins));
    else
      expect.coins = coins;  // an in-flight balance that made it counts from now on
    expect.coins_maybe.clear();
    for (int episode = 1; episode <= 4; ++episode) {
      nlohmann::json file = game.Ask("file World1/Episode" + std::to_string(episode) + "/Scores.xml");
      std::string text = file.is_object() && file["text"].is_string() ? file["text"].get<std::string>() : "";
      std::vector<int> scores = vx::tools::ScoresOfFile(text);
      for (int n = 1; n <= 20; ++n) {
        int index = (episode - 1) * 20 + n;
        if (UniqueOf(index) < expect.unlocked && scores[static_cast<size_t>(n)] == 0)
          fail("trial " + std::to_string(trial) + ": level " + std::to_string(UniqueOf(index)) +
               " lost its result (saved unlock " + std::to_string(expect.unlocked) + ")");
      }
    }

    // A burst of saves, then a kill at a random moment while they are written.
    struct Sent {
      bool is_coins;
      int value;
    };
    std::vector<Sent> sent;
    int next_unlock_index = LevelIndex(expect.unlocked);
    for (int i = 0; i < 12; ++i) {
      if (random() % 3 == 0 && next_unlock_index < 80) {
        next_unlock_index = std::min(80, next_unlock_index + 1 + static_cast<int>(random() % 3));
        sent.push_back({false, UniqueOf(next_unlock_index)});
        game.Send("unlock " + std::to_string(sent.back().value));
      } else {
        sent.push_back({true, static_cast<int>(random() % 100000)});
        game.Send("coins " + std::to_string(sent.back().value));
      }
    }
    usleep(static_cast<useconds_t>(random() % (static_cast<unsigned>(o.max_kill_ms) * 1000 + 1)));
    game.Kill();
    ++kills;
    if (game.Ending() != "signal 9") {
      ++crashes;
      std::cerr << "kill trial " << trial << ": the game ended by itself (" << game.Ending() << ")\n";
    }
    std::vector<nlohmann::json> answers = game.ReadAnswers(0.2);
    for (size_t i = 0; i < sent.size(); ++i) {
      bool answered = i < answers.size();
      bool ok = answered && answers[i]["ok"].is_boolean() && answers[i]["ok"].get<bool>();
      if (sent[i].is_coins) {
        if (ok) {
          expect.coins = sent[i].value;
          expect.coins_maybe.clear();
          ++saves_confirmed;
        } else {
          expect.coins_maybe.insert(sent[i].value);  // a refused or unanswered save may or may not be on disk
        }
      } else if (ok) {
        expect.unlocked = std::max(expect.unlocked, sent[i].value);
        ++saves_confirmed;
      }
    }
  }
  std::printf("kill trial: trials=%d starts=%d kills=%d saves_confirmed=%d losses=%d crashes=%d seed=%u\n", o.trials,
              starts, kills, saves_confirmed, losses, crashes, o.seed);
  if (losses == 0 && crashes == 0) fs::remove_all(o.work);
  else std::printf("kill trial: the data folder and the game's log are kept in %s\n", o.work.c_str());
  return losses == 0 && crashes == 0 ? 0 : 1;
}
