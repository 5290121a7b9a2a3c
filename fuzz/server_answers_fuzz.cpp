// The game server's answers: one input is the body of every answer, over real HTTP on loopback, to
// each query and upload the game makes (podiums, highest levels, the player's score, balance,
// ping). The user manager, the podium cache and the coin ledger read it or refuse it, never a
// crash; paged answers end.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "flow/settings.h"
#include "flow/store_manager.h"
#include "fuzz_support.h"
#include "online/fb_friend.h"
#include "online/user_manager.h"
#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "platform/services/app_folders.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"
#include "support/local_http_server.h"

namespace {

// Answers every path with the current input.
class AnswerServer {
 public:
  AnswerServer() {
    auto answer = [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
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

 private:
  std::mutex mutex_;
  std::string body_;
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
    users = engine.CreateObject("UserManager")->AddComponent<vx::UserManager>();
    engine.RunFrame(vx::HeadlessDevice::kFrameSeconds);
    users->SetSecret(settings.signing_key);
    users->SetBaseUrl(server.BaseUrl());
  }
  // Frames until every request (and the pages they led to) is answered and handled, at most 10 s.
  void Settle() {
    vx::HttpClient& http = engine.System<vx::Services>().http();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.PendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      engine.RunFrame(vx::HeadlessDevice::kFrameSeconds);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (http.PendingCount() > 0) {  // answered paging that never ends, or a request loop
      std::fprintf(stderr, "fuzz: %zu requests still pending after 10 s\n", http.PendingCount());
      __builtin_trap();
    }
    engine.RunFrame(vx::HeadlessDevice::kFrameSeconds);
  }

  AnswerServer server;
  vx::HeadlessDevice device;
  vx::Engine engine;
  vx::UserManager* users = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  static Game* game = new Game();  // lives for the whole run, like the server's thread
  game->server.SetBody(std::string(vx::fuzz::AsText(data, size)));
  // A fresh coin ledger for each input: its pings and their back-off end with it.
  vx::GameObject* ledger = game->engine.CreateObject("StoreManager");
  ledger->AddComponent<vx::StoreManager>();
  game->engine.RunFrame(vx::HeadlessDevice::kFrameSeconds);
  game->users->SetSignedInUser(vx::FBFriend("42", "Ann"), {vx::FBFriend("7", "Bo"), vx::FBFriend("8", "Cy")});
  game->users->getFriendsScores(1, 1, 1);  // a level's podium
  game->users->getFriendsScores(1, 1, 0);  // an episode's
  game->users->getHighestLevels();
  game->users->GetMyScore(1, 1, 2);
  game->users->QueryBalance();
  game->users->SaveBalance(25, 3);
  game->users->Ping();
  game->Settle();
  game->engine.DestroyImmediate(ledger);
  return 0;
}
