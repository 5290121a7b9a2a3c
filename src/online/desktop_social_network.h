#pragma once
// The social network on the desktop: graph requests over HTTP to the configured graph address,
// sign-in in the system browser (OAuth 2.0 authorization code with PKCE, answered on a loopback
// port), the access token kept encrypted in the preferences, and the app-request and share
// dialogs as the provider's pages, opened and answered the same way.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "online/loopback_receiver.h"
#include "online/social_network.h"

namespace vx {

class HttpClient;
class Preferences;
struct HttpResponse;

class DesktopSocialNetwork : public SocialNetwork {
 public:
  struct Config {
    std::string graphUrl;       ///< graph address, ending with "/"
    std::string dialogUrl;      ///< dialog pages' address, ending with "/"
    std::string appId;          ///< the game's client id
    std::string tokenPassword;  ///< password of the stored token (empty: the token is not kept)
    std::chrono::seconds dialogTimeout{600};  ///< a dialog not answered by then counts as closed
  };
  /// The preference key of the encrypted access token.
  static constexpr std::string_view kTokenKey = "SocialAccessToken";
  /// The loopback path the browser is sent back to.
  static constexpr std::string_view kCallbackPath = "/vendrix-social";

  DesktopSocialNetwork(Config config, HttpClient& http, Preferences& prefs,
                       std::function<bool(const std::string&)> openUrl);
  ~DesktopSocialNetwork() override;

  void Init(InitCallback onInitComplete, HideCallback onHideUnity) override;
  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, DialogCallback callback) override;
  std::string AccessTokenUserId() const override { return IsLoggedIn() ? user_id_ : std::string(); }
  void API(const std::string& query, GraphCallback callback) override;
  void LogOut() override;
  void AppRequest(const std::string& message, const std::vector<std::string>& to, const std::vector<std::string>& filters,
                  const std::vector<std::string>& excludeIds, int maxRecipients, const std::string& data,
                  const std::string& title, DialogCallback callback) override;
  void ShareLink(const std::string& contentURL, const std::string& contentTitle, const std::string& contentDescription,
                 const std::string& photoURL, DialogCallback callback) override;
  void Update() override;
  void PageNotOpened(const std::string& url) override;

  /// The address of the dialog waiting for the browser's answer (empty when none).
  const std::string& PendingDialogUrl() const { return pending_url_; }
  /// The graph address of a request: a path goes under the graph address, a full address is
  /// taken when it lies under it; empty for any other address (the token never leaves the graph).
  std::string GraphAddress(const std::string& query) const;
  /// "?a=1&b=2" from pairs, each value percent-encoded.
  static std::string Query(std::initializer_list<std::pair<std::string_view, std::string>> pairs);

 private:
  enum class Dialog { None, Login, AppRequest, Share };
  bool OpenDialog(Dialog kind, const std::string& page, std::string query, DialogCallback callback);
  void Finish(SocialDialogResult result);
  void DropDialog();
  void OnDialogAnswer(const LoopbackReceiver::Params& params);
  void OnToken(const HttpResponse& response);
  void SaveToken();
  void LoadToken();
  void Later(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

  Config config_;
  HttpClient& http_;
  Preferences& prefs_;
  std::function<bool(const std::string&)> open_url_;
  bool initialized_ = false;
  std::string token_, user_id_;
  long long expires_ = 0;  // seconds since the epoch; 0: no expiry given

  Dialog dialog_ = Dialog::None;
  bool by_hand_ = false;  // its page did not open: cancelled for the game, answerable by hand
  DialogCallback dialog_callback_;
  LoopbackReceiver receiver_;
  std::string pending_url_, state_, verifier_, redirect_;
  std::chrono::steady_clock::time_point deadline_;
  std::deque<std::function<void()>> posted_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers after destruction are dropped
};

}  // namespace vx
