// The game server's answers: one input is the body of every answer, over real HTTP on loopback, to
// each query and upload the game makes (podiums, highest levels, the player's score, balance,
// ping, the queued uploads). The user manager, the podium cache, the upload queue and the coin
// ledger read it or refuse it, never a crash; paged answers end. The answers also come in another
// order than the requests went: the input's hash picks endpoints whose answers are held back and
// the order they are let go in (a balance query answered after the gift's upload was confirmed,
// a ping answered last). Whatever the order, the first level's gift is never lost while its
// upload is unconfirmed, and no balance shown is negative.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/episode_item.h"
#include "catalogue/level_item.h"
#include "catalogue/world_item.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "fuzz_support.h"
#include "online/fb_friend.h"
#include "online/upload_queue.h"
#include "online/user_manager.h"
#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "platform/services/app_folders.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"
#include "support/local_http_server.h"

namespace {

// The endpoints whose answers may be held back, in the order of the hold mask's bits.
const char* const kHoldable[] = {"ping", "querybalance", "savebalance", "querymyscore",
                                 "queryfriendsscores", "querymyhl", "queryfriendshl", "savelevelscoreinfo"};

// Answers every path with the current input; the answers of held endpoints wait until released.
class AnswerServer {
 public:
  AnswerServer() {
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
      const std::string path = req.path.substr(req.path.rfind('/') + 1);
      std::unique_lock lock(mutex_);
      ++waiting_;
      released_.wait(lock, [&] { return held_.find(" " + path + " ") == std::string::npos; });
      --waiting_;
      res.status = 200;
      res.set_content(body_, "application/json");
    };
    // One request a connection: an idle keep-alive connection would hold one of the server's few
    // threads while the game's next requests wait.
    http_.routes().set_keep_alive_max_count(1);
    http_.routes().Get(".*", answer);
    http_.routes().Post(".*", answer);
    http_.Start();
  }
  std::string BaseUrl() const { return http_.Root() + "/vdx/"; }
  void SetBody(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
  }
  /// Requests whose answers are held back right now.
  int Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  /// Endpoints held, as " name name " (a name is held while it appears).
  void Hold(std::string held) {
    std::lock_guard lock(mutex_);
    held_ = std::move(held);
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::string body_;
  std::string held_;
  int waiting_ = 0;
  vx::test::LocalHttpServer http_;  // last: it stops before the members its handler reads
};

struct Game {
  Game() {
    vx::AppFolders::Configure(vx::fuzz::Scratch());
    vx::Settings settings;
    settings.signing_key = "K3yOfNineteenBytes1";
    settings.theme_password = "ThemePassword123456";
    settings.ui_language_password = "UiLangPassword1234";
    settings.max_levels_password = "MaxLevelsPassword19";
    vx::Settings::SetForTesting(settings);
    engine.SetDevice(&device);
  }
  // Frames until every request still pending is one the server holds back, for at most 30 s of
  // game time (the game's own later tries, a minute away, stay out of it); false when that took
  // 10 s of real time: a request that never ends.
  bool RunUntilOnlyHeld() {
    vx::HttpClient& http = engine.System<vx::Services>().http();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int quiet = 0;
    for (int frame = 0; quiet < 5 && frame < 30 * 60; ++frame) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.RunFrame(vx::HeadlessDevice::kFrameSeconds);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      quiet = http.PendingCount() <= static_cast<size_t>(server.Waiting()) ? quiet + 1 : 0;
    }
    return true;
  }
  AnswerServer server;
  vx::HeadlessDevice device;
  vx::Engine engine;
};

// The answer the game takes as a confirmation of an upload: the server's JSON object, no error.
bool IsConfirmation(std::string_view body) {
  nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  return answer.is_object() && !answer.contains("error") && (!answer.contains("status") || answer["status"] == "ok");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  static Game* game = new Game();  // lives for the whole run, like the server's thread
  const std::string_view body = vx::fuzz::AsText(data, size);
  game->server.SetBody(std::string(body));
  // The order the answers come in, from the input: which endpoints wait, and when each is let go.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  std::vector<std::string> held;
  for (size_t i = 0; i < std::size(kHoldable); ++i)
    if ((h >> i) & 1) held.push_back(kHoldable[i]);
  for (size_t i = held.size(); i > 1; --i) std::swap(held[i - 1], held[(h >> (8 + i * 3)) % i]);
  std::string holding = " ";
  for (const std::string& name : held) holding += name + " ";
  game->server.Hold(holding);

  // A fresh user manager, queue and coin ledger for each input: their requests and back-off end with them.
  std::filesystem::remove(vx::fuzz::Scratch() / vx::UploadQueue::kFileName);
  std::filesystem::remove(vx::fuzz::Scratch() / "preferences.json");
  std::filesystem::remove(vx::fuzz::Scratch() / "preferences.json.bak");
  vx::GameObject* manager = game->engine.CreateObject("UserManager");
  auto* users = manager->AddComponent<vx::UserManager>();
  vx::GameObject* ledger = game->engine.CreateObject("StoreManager");
  auto* store = ledger->AddComponent<vx::StoreManager>();
  game->engine.RunFrame(vx::HeadlessDevice::kFrameSeconds);
  users->SetSecret("K3yOfNineteenBytes1");
  users->SetBaseUrl(game->server.BaseUrl());
  users->SetSignedInUser(vx::FBFriend("42", "Ann"), {vx::FBFriend("7", "Bo"), vx::FBFriend("8", "Cy")});
  store->AddCoins(25);  // the first level's gift: kept in its backup until its upload is confirmed
  vx::WorldItem world(1);
  vx::EpisodeItem episode(1, &world);
  vx::LevelItem level(3, &episode);
  level.SetScore(154, 3, 2, 0);
  users->SaveLevelScore(level);  // through the upload queue
  users->getFriendsScores(1, 1, 1);  // a level's podium
  users->getFriendsScores(1, 1, 0);  // an episode's
  users->getHighestLevels();
  users->GetMyScore(1, 1, 2);
  users->QueryBalance();
  users->Ping();
  // Everything not held is answered first; then the held endpoints are let go one by one.
  vx::HttpClient& http = game->engine.System<vx::Services>().http();
  bool ended = game->RunUntilOnlyHeld();
  while (!held.empty()) {
    held.erase(held.begin());
    std::string rest = " ";
    for (const std::string& name : held) rest += name + " ";
    game->server.Hold(held.empty() ? std::string() : rest);
    ended = game->RunUntilOnlyHeld() && ended;
  }
  // Answered paging that never ends, or a request loop: requests without end, or without number.
  if (!ended || users->SentRequestCount() > 300) {
    std::fprintf(stderr, "fuzz: %zu requests still pending, %d sent:", http.PendingCount(), users->SentRequestCount());
    for (const auto& [endpoint, count] : users->SentRequests()) std::fprintf(stderr, " %s %d", endpoint.c_str(), count);
    std::fprintf(stderr, "\n");
    __builtin_trap();
  }
  if (store->GetCoinsBalance() < 0 || (!IsConfirmation(body) && store->GetCoinsBalance() < 25)) {
    std::fprintf(stderr, "fuzz: the balance is %d after the gift of 25 (its upload %s)\n", store->GetCoinsBalance(),
                 IsConfirmation(body) ? "confirmed" : "never confirmed");
    __builtin_trap();
  }
  game->engine.DestroyImmediate(ledger);
  game->engine.DestroyImmediate(manager);
  return 0;
}
