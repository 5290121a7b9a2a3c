#pragma once
// Shared pieces of the online tests: a game server of the test's own over loopback that records
// every request byte for byte and answers as the test says (or holds the answer back), and an
// engine holding the user manager and the coin ledger as the main scene does.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/data_manager.h"
#include "flow/flow_test_support.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "online/podium_view.h"
#include "online/user_manager.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"
#include "support/engine_fixture.h"
#include "support/local_http_server.h"

namespace vx::test {

/// One request as the server received it.
struct Recorded {
  std::string method;
  std::string endpoint;  // the path after "/vdx/"
  std::string body;
  std::string content_type;
};

/// An HTTP server on a loopback port of its own whose paths are "/vdx/<endpoint>". Unless told
/// otherwise every endpoint answers 200 with "{}".
class RecordingServer {
 public:
  struct Answer {
    int status = 200;
    std::string body = "{}";
  };
  using Responder = std::function<Answer(const Recorded&)>;

  RecordingServer() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      Recorded r{req.method, req.matches[1], req.body, req.get_header_value("Content-Type")};
      Responder responder;
      {
        std::unique_lock lock(mutex_);
        received_.push_back(r);
        changed_.notify_all();
        if (auto it = responders_.find(r.endpoint); it != responders_.end()) responder = it->second;
        // A held endpoint answers only once released (or when the server stops).
        changed_.wait(lock, [&] {
          auto it = held_.find(r.endpoint);
          return stopping_ || it == held_.end() || r.body.find(it->second) == std::string::npos;
        });
      }
      Answer a = responder ? responder(r) : Answer{};
      res.status = a.status;
      res.set_content(a.body, "application/json");
      std::lock_guard lock(mutex_);
      ++answered_;
      changed_.notify_all();
    };
    // One request a connection: stopping the server then never waits for an idle keep-alive.
    http_.routes().set_keep_alive_max_count(1);
    http_.routes().Get(R"(/vdx/(.*))", handle);
    http_.routes().Post(R"(/vdx/(.*))", handle);
    http_.Start();
  }
  ~RecordingServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    http_.Stop();
  }

  std::string BaseUrl() const { return http_.Root() + "/vdx/"; }
  void Respond(const std::string& endpoint, Responder responder) {
    std::lock_guard lock(mutex_);
    responders_[endpoint] = std::move(responder);
  }
  void Respond(const std::string& endpoint, int status, std::string body) {
    Respond(endpoint, [status, body](const Recorded&) { return Answer{status, body}; });
  }
  /// Holds back the answers of an endpoint (only of the requests whose body holds `body_part`).
  void Hold(const std::string& endpoint, const std::string& body_part = "") {
    std::lock_guard lock(mutex_);
    held_[endpoint] = body_part;
  }
  void Release(const std::string& endpoint) {
    std::lock_guard lock(mutex_);
    held_.erase(endpoint);
    changed_.notify_all();
  }
  std::vector<Recorded> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  /// Requests received for one endpoint, in arrival order.
  std::vector<Recorded> Received(const std::string& endpoint) const {
    std::vector<Recorded> out;
    for (const Recorded& r : Received())
      if (r.endpoint == endpoint) out.push_back(r);
    return out;
  }
  int AnsweredCount() const {
    std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  LocalHttpServer http_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Recorded> received_;
  std::map<std::string, Responder> responders_;
  std::map<std::string, std::string> held_;
  int answered_ = 0;
  bool stopping_ = false;
};

/// Records what the podium cache shows.
struct RecordingPodiumView : PodiumView {
  void ShowPodiumPanel(int32_t, int32_t, int32_t) override { ++shown; }
  void FillPodiumPanel(const std::vector<LevelScore>& records) override { fills.push_back(records); }
  void ClearPodiumPanel() override { ++cleared; }
  void ShowHighestLevels(const PodiumManager&) override { ++highest_level_refreshes; }
  int shown = 0;
  int cleared = 0;
  int highest_level_refreshes = 0;
  std::vector<std::vector<LevelScore>> fills;
};

/// The user manager and the coin ledger on the headless device, talking to a recording server.
class OnlineFixture : public EngineFixture {
 protected:
  OnlineFixture() {
    Settings::SetForTesting(TestSettings());
    PodiumView::Set(&view);
    GameObject* o = engine.CreateObject("UserManager");
    users_ = o->AddComponent<UserManager>();
    GameObject* s = engine.CreateObject("StoreManager");
    store_ = s->AddComponent<StoreManager>();
    Frames(1);
    users().SetSecret(TestSettings().signing_key);
    users().SetBaseUrl(server.BaseUrl());
  }
  ~OnlineFixture() override {
    PodiumView::Set(nullptr);
    StoreManager::OnCoinsBalanceChangedEvent.Clear();
    DataManager::ResetForTesting();
    Settings::ResetForTesting();
  }

  UserManager& users() { return *users_; }
  StoreManager& store() { return *store_; }
  HttpClient& http() { return engine.System<Services>().http(); }
  const std::string& Key() const { return key_; }

  /// Signs in player 42 "Ann" with the given friends (no request is sent).
  void SignIn(std::vector<FBFriend> friends = {}) { users().SetSignedInUser(FBFriend("42", "Ann"), friends); }

  /// Lets every request out be answered and handled with no game time passing (a loopback
  /// server answers within the frame, however loaded the machine), then runs a frame for what the
  /// answers started, and so on until a frame leaves no request out.
  void Settle() {
    for (int i = 0; i < 600; ++i) {
      if (!AwaitAnswers()) {
        ADD_FAILURE() << "a request is still unanswered after 10 s";
        return;
      }
      Frames(1);
      if (http().PendingCount() == 0) return;
    }
    ADD_FAILURE() << "requests went on going out for 600 frames";
  }
  /// Runs frames (requests go out from the frames) until the server has received `n` requests
  /// in all; false after 5 s of real time.
  bool AwaitReceived(size_t n) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Received().size() < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    return true;
  }

  RecordingServer server;
  RecordingPodiumView view;

 private:
  UserManager* users_ = nullptr;
  StoreManager* store_ = nullptr;
  std::string key_ = TestSettings().signing_key;
};

}  // namespace vx::test
