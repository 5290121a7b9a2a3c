// End to end: the game opens the provider's sign-in page, headless Chromium (driven through
// chromedriver's WebDriver protocol) signs in on it, the browser is sent back to the game's
// loopback port, the game completes its sign-in and a level podium lists the demo friends.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "flow/game_fixture.h"
#include "online/desktop_social_network.h"
#include "online/development_server.h"
#include "online/online_test_support.h"
#include "online/podium_panel.h"
#include "online/social_test_support.h"
#include "support/child_process.h"
#include "support/device_required.h"

namespace vx::test {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kDriver = "/usr/bin/chromedriver";

/// chromedriver as a child process on a port it picks itself (--port=0; it names the port in its
/// first lines), with one headless Chromium session.
class Browser {
 public:
  Browser() : driver_({.argv = {kDriver, "--port=0"}, .log = profile_.path() / "chromedriver.log"}) {
    if (auto rest = driver_.WaitForLog("ChromeDriver was started successfully on port ", 30)) port_ = std::atoi(rest->c_str());
    if (port_ <= 0) return;
    nlohmann::json args = {"--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                           "--window-size=720,1280", "--user-data-dir=" + (profile_.path() / "profile").string()};
    nlohmann::json caps = {{"capabilities", {{"alwaysMatch", {{"goog:chromeOptions", {{"binary", kChromium}, {"args", args}}}}}}}};
    nlohmann::json answer = Call("POST", "/session", caps);
    session_ = answer["value"].value("sessionId", "");
  }
  ~Browser() {
    if (!session_.empty()) Call("DELETE", "/session/" + session_, nullptr);
  }
  bool ready() const { return !session_.empty(); }
  std::string Log() const { return driver_.Log(); }

  void Open(const std::string& url) { Call("POST", "/session/" + session_ + "/url", {{"url", url}}); }
  /// Clicks the element the CSS selector names; false when there is none.
  bool Click(const std::string& css) {
    nlohmann::json found = Call("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", css}});
    if (!found["value"].is_object() || found["value"].empty()) return false;
    std::string element = found["value"].begin().value().get<std::string>();
    Call("POST", "/session/" + session_ + "/element/" + element + "/click", nlohmann::json::object());
    return true;
  }
  std::string PageText() {
    nlohmann::json found = Call("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", "body"}});
    if (!found["value"].is_object() || found["value"].empty()) return {};
    std::string element = found["value"].begin().value().get<std::string>();
    nlohmann::json text = Call("GET", "/session/" + session_ + "/element/" + element + "/text", nullptr);
    return text["value"].is_string() ? text["value"].get<std::string>() : "";
  }

 private:
  nlohmann::json Call(const std::string& method, const std::string& path, const nlohmann::json& body) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60, 0);
    httplib::Result r = method == "GET"      ? client.Get(path.c_str())
                        : method == "DELETE" ? client.Delete(path.c_str())
                                             : client.Post(path.c_str(), body.dump(), "application/json");
    if (!r) return nlohmann::json::object();
    nlohmann::json doc = nlohmann::json::parse(r->body, nullptr, false);
    return doc.is_object() ? doc : nlohmann::json::object();
  }

  TempDir profile_;
  ChildProcess driver_;
  int port_ = 0;
  std::string session_;
};

class SocialBrowserTest : public WithSocialServer, public GameFixture {
 protected:
  SocialBrowserTest() : GameFixture(SocialSettings(server_)) {}
  void Frame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Frames(1);
  }
  bool Until(const std::function<bool()>& done, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
    }
    return true;
  }
};

TEST_F(SocialBrowserTest, ChromiumSignsInOnTheProviderPageAndTheGameShowsTheFriendsPodium) {
  if (!std::filesystem::exists(kChromium) || !std::filesystem::exists(kDriver)) {
    // CI installs both (scripts/install-deps): there a missing browser is a failure.
    if (RunningInCi()) FAIL() << "chromium and chromium-driver are missing; run scripts/install-deps";
    GTEST_SKIP() << "chromium or chromium-driver is not installed (scripts/install-deps installs them)";
  }
  ASSERT_TRUE(server_.running()) << server_.Log();
  StartGame();
  ASSERT_TRUE(Until([&] { return IsVisible("MainMenu"); }, 20));
  int completed = 0;
  Subscription done(GameManager::OnLoginCompletedEvent, [&] { ++completed; });

  // The player presses "Log in with Facebook": the game opens the sign-in page in the browser.
  ASSERT_TRUE(ui().FindElement("LoginButtonFB"));
  UserManager::Instance()->LogInWithFB();
  ASSERT_TRUE(Until([&] { return !device.openedUrls().empty(); }, 5));
  std::string page = device.openedUrls().back();
  ASSERT_NE(page.find("/social/dialog/oauth?"), std::string::npos) << page;

  Browser browser;
  ASSERT_TRUE(browser.ready()) << browser.Log();
  // The browser works on its own thread while the game keeps running its frames (and so
  // answers on its loopback port when the browser is sent back).
  bool clicked = false;
  std::string answer_page;
  std::thread browsing([&] {
    browser.Open(page);
    clicked = browser.Click("input[value=\"10001\"]") && browser.Click("#allow");
    // The page the game answers with loads once the game has polled its port: wait for it.
    for (int i = 0; i < 100 && answer_page.find("go back to the game") == std::string::npos; ++i) {
      answer_page = browser.PageText();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  bool signed_in = Until([&] { return completed > 0; }, 60);
  browsing.join();
  ASSERT_TRUE(clicked) << browser.Log();
  ASSERT_TRUE(signed_in) << server_.Log();
  EXPECT_NE(answer_page.find("go back to the game"), std::string::npos) << answer_page;

  UserManager& users = *UserManager::Instance();
  EXPECT_TRUE(users.IsLoggedIn());
  EXPECT_EQ(users.Me()->Name(), "Alex Player");
  // The friends come after the sign-in: the podium asked before them would hold the player alone.
  ASSERT_TRUE(Until([&] { return users.Friends().size() >= 5; }, 10));
  users.ShowPodium(1, 1, 1);
  ASSERT_TRUE(Until([&] { return users.podiumManager().IsLoaded(1, 1, 1) && engine.System<Services>().http().PendingCount() == 0; }, 10));
  Frames(2);
  auto* panel = dynamic_cast<PodiumPanel*>(PodiumView::Get());
  ASSERT_NE(panel, nullptr);
  std::vector<std::string> names;
  for (GameObject* line : panel->Lines()) names.push_back(TextOf(line->name() + "/PodiumName"));
  EXPECT_EQ(names, (std::vector<std::string>{"Dana Chen", "Fay Okafor", "Bea Martin", "Carlos Ruiz", "Eli Novak", "Alex Player"}))
      << "the best first, the player (who has not played yet) last";
  EXPECT_TRUE(IsVisible("PodiumPanel"));
}

}  // namespace
}  // namespace vx::test
