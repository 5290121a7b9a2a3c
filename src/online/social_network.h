#pragma once
// What the game asks of the social network's SDK: initialization, sign-in with read permissions,
// the signed-in user's id, graph requests, sign-out, app requests and shared links. Every
// callback runs on the main loop, never from inside the call that started it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vx {

/// The outcome of a graph request: an error text, or the answer as text and as a dictionary.
struct SocialGraphResult {
  std::string Error;                                      ///< empty on success
  std::string RawResult;                                  ///< the answer's text
  std::shared_ptr<const nlohmann::json> ResultDictionary;  ///< the answer when it is a JSON object, else null
};

/// The outcome of a sign-in or a dialog (app request, shared link).
struct SocialDialogResult {
  std::string Error;                                      ///< empty unless it failed
  bool Cancelled = false;                                 ///< the player closed or refused it
  bool PageNotOpened = false;                             ///< cancelled because no browser opened its page
  std::shared_ptr<const nlohmann::json> ResultDictionary;  ///< what the dialog answered (app requests: "request", "to")
};

class SocialNetwork {
 public:
  using InitCallback = std::function<void()>;
  using HideCallback = std::function<void(bool isGameShown)>;
  using GraphCallback = std::function<void(const SocialGraphResult&)>;
  using DialogCallback = std::function<void(const SocialDialogResult&)>;

  virtual ~SocialNetwork() = default;

  /// Starts initialization; `onInitComplete` runs once it is done. `onHideUnity` tells whether the
  /// game is shown while a dialog covers it.
  virtual void Init(InitCallback onInitComplete, HideCallback onHideUnity) = 0;
  virtual bool IsInitialized() const = 0;
  /// A user is signed in (a stored access token still valid).
  virtual bool IsLoggedIn() const = 0;
  /// Opens the sign-in dialog asking for `permissions`; the callback gets its outcome, after
  /// which IsLoggedIn tells whether it succeeded.
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, DialogCallback callback) = 0;
  /// The signed-in user's id (empty when none).
  virtual std::string AccessTokenUserId() const = 0;
  /// A graph request (method GET) to a path ("/me?fields=name") or a full address under the graph.
  virtual void API(const std::string& query, GraphCallback callback) = 0;
  virtual void LogOut() = 0;
  /// The app-request dialog: the message to `to` (the player picks when empty), with `data` and `title`.
  virtual void AppRequest(const std::string& message, const std::vector<std::string>& to,
                          const std::vector<std::string>& filters, const std::vector<std::string>& excludeIds,
                          int maxRecipients, const std::string& data, const std::string& title, DialogCallback callback) = 0;
  /// The share dialog for a link.
  virtual void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                         const std::string& contentDescription, const std::string& photoURL, DialogCallback callback) = 0;

  /// The system could not open this address, a dialog's page (no browser started). The dialog's
  /// callback hears at once that it was cancelled (PageNotOpened set), so the game may go on; the
  /// page stays answerable by hand until the dialog's time-out or the next dialog: opened in a
  /// browser from its address, its answer comes to the same callback a second time.
  virtual void PageNotOpened(const std::string& /*url*/) {}

  /// Advances the SDK's own waits (a browser's answer); called once a frame.
  virtual void Update() {}
};

}  // namespace vx
