// Kill trial: starts the game on a data folder, sends it saves (coin balances and unlocks) and
// kills it with SIGKILL at a random moment while they are being written, restarts it and checks
// that everything it had answered as saved is still there. With --server, the game talks to a
// vendrix-server of the trial's own (itself killed now and then), signs in so that its results are
// uploaded, and every upload that was in the game's queue when it was killed must reach the server
// once the next game has sent its queue. See docs/reliability.md.
//
//   vendrix_kill_trial --game build/vendrix [--trials 200] [--seed 1] [--work DIR] [--max-kill-ms 40]
//                      [--server build/server/vendrix-server --server-config server/vendrix-server.json]
//
// Exit status 0 when no trial lost anything reported as saved and the game never crashed or hung.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <httplib.h>

#include "reliability/trial_files.h"
#include "support/game_program.h"
#include "support/server_process.h"

namespace fs = std::filesystem;
using vx::test::GameProgram;
using vx::test::ServerProcess;

namespace {

struct Options {
  fs::path game;
  fs::path work;
  int trials = 200;
  unsigned seed = 1;
  int max_kill_ms = 40;
  fs::path server;
  fs::path server_config;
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
    else if (a == "--server" && value(v)) o.server = v;
    else if (a == "--server-config" && value(v)) o.server_config = v;
    else return false;
  }
  return !o.game.empty() && o.server.empty() == o.server_config.empty();
}

// The trial's own game server, started again on the same data after it was killed.
class TrialServer {
 public:
  TrialServer(const Options& o) : options_{.program = o.server, .settings = {"--config", o.server_config.string(), "--data_dir",
                                                                             (o.work / "server").string()}} {
    fs::create_directories(o.work / "server");
  }
  bool EnsureRunning() {
    if (!process_ || !process_->running()) process_ = std::make_unique<ServerProcess>(options_);
    return process_->running();
  }
  void Kill() {
    if (process_) process_->Kill();
  }
  std::string Root() const { return process_->Root(); }
  // POSTs a JSON body to an endpoint: the answer's JSON object, or null.
  nlohmann::json Post(const std::string& endpoint, const nlohmann::json& body) const {
    httplib::Client client("127.0.0.1", process_->port());
    client.set_read_timeout(10, 0);
    auto answer = client.Post(("/vdx/" + endpoint).c_str(), body.dump(), "application/json");
    if (!answer || answer->status != 200) return nullptr;
    nlohmann::json json = nlohmann::json::parse(answer->body, nullptr, false);
    return json.is_object() ? json : nlohmann::json();
  }

 private:
  ServerProcess::Options options_;
  std::unique_ptr<ServerProcess> process_;
};

// The uploads the game's queue held on disk when it was killed.
std::vector<nlohmann::json> QueuedUploads(const fs::path& data) {
  std::vector<nlohmann::json> out;
  auto text = vx::tools::ReadFile(data / "uploads.json");
  if (!text) return out;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_object() && doc.contains("uploads") && doc["uploads"].is_array())
    for (const nlohmann::json& u : doc["uploads"]) out.push_back(u);
  return out;
}

// What the server holds for one queued upload, when it is less than what was queued; empty when
// it holds at least that.
std::string MissingOnServer(const TrialServer& server, const nlohmann::json& upload, const std::string& device) {
  const nlohmann::json& d = upload["data"];
  const std::string type = upload.value("type", "");
  if (type == "score") {
    nlohmann::json mine = server.Post("querymyscore", {{"id", d["id"]}, {"world", d["world"]}, {"episode", d["episode"]},
                                                       {"level", d["level"]}});
    if (mine.is_null()) return "no answer to querymyscore";
    if (mine.value("score", 0) < d.value("score", 0))
      return "the server holds " + mine.dump() + " for the queued " + d.dump();
  } else if (type == "highest") {
    nlohmann::json mine = server.Post("querymyhl", {{"id", d["id"]}});
    if (mine.is_null()) return "no answer to querymyhl";
    auto unique = [](const nlohmann::json& j) {
      return j.value("world", 0) * 10000 + j.value("episode", 0) * 100 + j.value("level", 0);
    };
    if (unique(mine) < unique(d)) return "the server's highest level " + mine.dump() + " is below the queued " + d.dump();
  } else if (type == "balance") {
    nlohmann::json held = server.Post("querybalance", {{"id", device}, {"userId", ""}});
    if (held.is_null()) return "no answer to querybalance";
    if (d.value("id", "") == device && held.value("unlocked", 0) < d.value("unlocked", 0))
      return "the server's unlock mark " + held.dump() + " is below the queued " + d.dump();
  }
  return "";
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
    std::cerr << "usage: vendrix_kill_trial --game PROGRAM [--trials N] [--seed S] [--work DIR] [--max-kill-ms MS]\n"
                 "                          [--server PROGRAM --server-config FILE]\n";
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
  int uploads_checked = 0, server_kills = 0;
  std::unique_ptr<TrialServer> server;
  if (!o.server.empty()) server = std::make_unique<TrialServer>(o);
  std::vector<nlohmann::json> queued_at_kill;

  auto fail = [&](const std::string& what) {
    ++losses;
    std::cerr << "kill trial: " << what << "\n";
  };

  for (int trial = 0; trial < o.trials; ++trial) {
    if (expect.unlocked >= 10420) {  // every level open: start over on a fresh device
      fs::remove_all(data);
      expect = Expectation{};
      queued_at_kill.clear();  // gone with the device (the server keeps the player's best results)
    }
    // Its servers are the trial's own, or a closed port: the trial never reaches a server that runs here.
    if (server && !server->EnsureRunning()) {
      std::cerr << "kill trial " << trial << ": the server " << o.server << " did not start (" << (o.work / "server") << ")\n";
      ++crashes;
      break;
    }
    GameProgram game({.program = o.game, .data_dir = data, .server = server ? server->Root() : "", .log = log});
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
    if (server) {
      // With a server the game takes the server's balance at every start (the stored rules), so
      // the promise checked is the queue's: what it held reaches the server, the newest balance last.
      expect.coins = coins;
    } else if (coins != expect.coins && !expect.coins_maybe.count(coins))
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

    if (server) {
      // The queue the last kill left goes out once the server answers (the first ping, 2.3 s in).
      bool drained = false;
      for (int i = 0; i < 40 && !drained; ++i) {
        game.Ask("advance 0.5");
        nlohmann::json status = game.Ask("server");
        drained = status.is_object() && status["queued"].is_object() && status["queued"].empty();
      }
      const std::string device = vx::tools::ReadFile(data / "device-id").value_or("");
      const std::string id = device.substr(0, device.find('\n'));
      if (!drained) fail("trial " + std::to_string(trial) + ": the upload queue did not drain with the server up");
      for (const nlohmann::json& upload : queued_at_kill) {
        ++uploads_checked;
        std::string missing = MissingOnServer(*server, upload, id);
        if (!missing.empty()) fail("trial " + std::to_string(trial) + ": a queued upload is lost: " + missing);
      }
      // Resends never set the balance back: once the queue is empty, the server holds the game's.
      nlohmann::json now = game.Ask("state");
      nlohmann::json held = server->Post("querybalance", {{"id", id}, {"userId", ""}});
      if (drained && now.is_object() && held.is_object() && held["balance"] != now["coins"])
        fail("trial " + std::to_string(trial) + ": the server holds the balance " + held["balance"].dump() +
             ", the game " + now["coins"].dump());
    }

    // A burst of saves, then a kill at a random moment while they are written.
    struct Sent {
      bool is_coins;
      int value;
    };
    std::vector<Sent> sent;
    int next_unlock_index = LevelIndex(expect.unlocked);
    // With a server: signed in, the results go up (the merge) while the saves go on and frames
    // run, so that uploads are queued, on their way and answered when the kill comes.
    const int sign_in_at = server ? static_cast<int>(random() % 6) : -1;
    for (int i = 0; i < 12; ++i) {
      if (i == sign_in_at) {
        sent.push_back({false, 0});
        game.Send("signin p1 Ann");
      }
      if (server && random() % 3 == 0) {
        sent.push_back({false, 0});
        game.Send("frames " + std::to_string(1 + random() % 6));
      }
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
    // Now and then the server goes down with the game (it is started again for the next trial).
    if (server && random() % 4 == 0) {
      server->Kill();
      ++server_kills;
    }
    game.Kill();
    ++kills;
    if (server) queued_at_kill = QueuedUploads(data);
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
      } else if (ok && sent[i].value > 0) {
        expect.unlocked = std::max(expect.unlocked, sent[i].value);
        ++saves_confirmed;
      }
    }
  }
  std::printf("kill trial: trials=%d starts=%d kills=%d saves_confirmed=%d losses=%d crashes=%d seed=%u\n", o.trials,
              starts, kills, saves_confirmed, losses, crashes, o.seed);
  if (server)
    std::printf("kill trial: server kills=%d, queued uploads checked on the server=%d\n", server_kills, uploads_checked);
  if (losses == 0 && crashes == 0) fs::remove_all(o.work);
  else std::printf("kill trial: the data folder and the game's log are kept in %s\n", o.work.c_str());
  return losses == 0 && crashes == 0 ? 0 : 1;
}
