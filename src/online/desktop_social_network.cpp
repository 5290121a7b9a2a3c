/*
 * Runs browser dialogs and graph requests as asynchronous steps driven by Update, which has to be
 * called regularly. A dialog opens a page whose redirect comes back to the loopback receiver;
 * Update polls for that answer, and Finish clears the dialog's state and reports the result. A
 * sign-in goes further, trading the returned code for a token and then asking the graph for the
 * user's id before anything is stored. One set of dialog fields serves all kinds, so a single
 * dialog can be in progress. Failures found inside a call are queued for Update, so the caller's
 * callback does not run before the call returns.
 */
#include "online/desktop_social_network.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "flow/secure_preferences.h"
#include "platform/codec/secure_random.h"
#include "platform/codec/sha256.h"
#include "platform/codec/url_text.h"
#include "platform/core/log.h"
#include "platform/services/http_client.h"
#include "platform/services/preferences.h"

namespace vx {
namespace {

constexpr std::string_view kFormHeader = "Content-Type: application/x-www-form-urlencoded";

// Gives an empty string when no random bytes could be had; callers must test for that rather than
// go on with a guessable value.
std::string RandomText(size_t bytes) {
  std::string raw = SecureRandom::Bytes(bytes);
  return raw.empty() ? std::string() : UrlText::Base64Url(raw);
}

std::string Encode(std::string_view s) { return UrlText::Encode(s); }

// The separator depends on the text so far, not on the position: {"a", "b"} gives "a,b", while an
// empty first entry leaves no leading comma.
std::string Join(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : ",") + s;
  return out;
}

long long Now() { return static_cast<long long>(std::time(nullptr)); }

// Parses without exceptions: malformed text, and valid JSON that is not an object, both give null.
// The shared const document can be passed on in results without copying it.
std::shared_ptr<const nlohmann::json> ObjectOf(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  return std::make_shared<const nlohmann::json>(std::move(doc));
}

// The provider's error message ("error":{"message":...}), or the transport's text.
std::string ErrorText(const HttpResponse& r) {
  if (auto doc = ObjectOf(r.body)) {
    auto e = doc->find("error");
    if (e != doc->end() && e->is_object() && e->contains("message") && (*e)["message"].is_string())
      return r.error + ": " + (*e)["message"].get<std::string>();
  }
  return r.error.empty() ? "no answer" : r.error;
}

}  // namespace

DesktopSocialNetwork::DesktopSocialNetwork(Config config, HttpClient& http, Preferences& prefs,
                                           std::function<bool(const std::string&)> openUrl)
    : config_(std::move(config)), http_(http), prefs_(prefs), open_url_(std::move(openUrl)) {}

// Releasing the flag with this object is what makes the weak pointers held by HTTP answers expire.
DesktopSocialNetwork::~DesktopSocialNetwork() { *alive_ = false; }

// Keys are written as they are, so they must already be fit for an address. An empty value still
// yields "key=". The leading "?" lets callers append more with "&"; a form body has to cut it off.
std::string DesktopSocialNetwork::Query(std::initializer_list<std::pair<std::string_view, std::string>> pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) out += (out.empty() ? "?" : "&") + std::string(key) + "=" + Encode(value);
  return out;
}

// --- initialization and the token ------------------------------------------------------------------

void DesktopSocialNetwork::Init(InitCallback onInitComplete, HideCallback) {
  // The stored token is read on the first call only, so a repeated Init cannot overwrite a newer
  // sign-in. The completion callback is queued each time.
  if (!initialized_) LoadToken();
  initialized_ = true;
  if (onInitComplete) Later(std::move(onInitComplete));
}

// Expiry is checked against the clock at each call, so the answer can turn false with no other
// event: with expires_ 1000 it is true at 999 and false at 1000.
bool DesktopSocialNetwork::IsLoggedIn() const {
  return initialized_ && !token_.empty() && !user_id_.empty() && (expires_ == 0 || Now() < expires_);
}

void DesktopSocialNetwork::LoadToken() {
  if (config_.tokenPassword.empty()) return;
  SecurePreferences secure(prefs_);
  // Having no stored token is the normal state before a first sign-in, so it leaves quietly,
  // without the warning for an unreadable value.
  if (secure.StateOf(kTokenKey, config_.tokenPassword) == SecurePreferences::State::Absent) return;
  // A failed parse gives a discarded value, which is not an object. That test must come first,
  // since value() throws on anything else; the null defaults then make a missing field fail its
  // type check.
  nlohmann::json doc = nlohmann::json::parse(secure.GetString(kTokenKey, config_.tokenPassword), nullptr, false);
  if (!doc.is_object() || !doc.value("token", nlohmann::json()).is_string() || !doc.value("user", nlohmann::json()).is_string() ||
      !doc.value("expires", nlohmann::json()).is_number_integer()) {
    // A damaged or foreign value: the player simply signs in again.
    Log::Warning("DesktopSocialNetwork: the stored access token cannot be read; it is dropped");
    prefs_.DeleteKey(kTokenKey);
    prefs_.Save();
    return;
  }
  token_ = doc["token"].get<std::string>();
  user_id_ = doc["user"].get<std::string>();
  expires_ = doc["expires"].get<long long>();
}

void DesktopSocialNetwork::SaveToken() {
  if (config_.tokenPassword.empty()) return;  // never kept without its password
  // These three names and types are what LoadToken demands; changing one here makes it drop tokens
  // already stored.
  nlohmann::json doc = {{"token", token_}, {"user", user_id_}, {"expires", expires_}};
  SecurePreferences(prefs_).SetString(kTokenKey, doc.dump(), config_.tokenPassword);
  prefs_.Save();
}

// Clears the stored copy along with the fields; otherwise the next start would sign the player in
// again.
void DesktopSocialNetwork::LogOut() {
  token_.clear();
  user_id_.clear();
  expires_ = 0;
  prefs_.DeleteKey(kTokenKey);
  prefs_.Save();
}

// --- graph -----------------------------------------------------------------------------------------

std::string DesktopSocialNetwork::GraphAddress(const std::string& query) const {
  if (query.starts_with("http://") || query.starts_with("https://"))
    return query.starts_with(config_.graphUrl) ? query : std::string();
  std::string base = config_.graphUrl;
  if (base.ends_with('/') && query.starts_with('/')) base.pop_back();
  return base + query;
}

// The callback gets exactly one result, through the queue when the request is refused here, or
// from the HTTP answer. Should this object be destroyed first, it gets none.
void DesktopSocialNetwork::API(const std::string& query, GraphCallback callback) {
  std::string url = GraphAddress(query);
  if (url.empty() || !IsLoggedIn()) {
    SocialGraphResult r;
    r.Error = url.empty() ? "the address " + query + " is not under the graph address" : "nobody is signed in";
    Later([callback, r] { callback(r); });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  http_.Get(url, "Authorization: Bearer " + token_, [this, alive, callback](HttpResponse response) {
    if (alive.expired()) return;
    SocialGraphResult r;
    // The raw body is kept for failures as well, so the caller can look at what the server sent.
    r.RawResult = response.body;
    if (!response.ok) {
      r.Error = ErrorText(response);
      // An expired or revoked token: the player is signed out and signs in again.
      if (response.status == 401) {
        Log::Warning("DesktopSocialNetwork: the access token was refused; signed out");
        // Done before the callback, which therefore already sees IsLoggedIn() as false.
        LogOut();
      }
    } else {
      // Null when a successful answer is not a JSON object; Error stays empty then, so callers
      // have to test the dictionary too.
      r.ResultDictionary = ObjectOf(response.body);
    }
    callback(r);
  });
}

// --- dialogs ---------------------------------------------------------------------------------------

bool DesktopSocialNetwork::OpenDialog(Dialog kind, const std::string& page, std::string query, DialogCallback callback) {
  // Queues the error for the caller and returns false, so a refusal leaves the dialog fields as
  // they are.
  auto fail = [&](const std::string& error) {
    SocialDialogResult r;
    r.Error = error;
    Later([callback, r] { callback(r); });
    return false;
  };
  if (!initialized_) return fail("the social network is not initialized");
  // A page that no browser opened gives way to the next dialog (its address stops working).
  if (dialog_ != Dialog::None && by_hand_) DropDialog();
  if (dialog_ != Dialog::None) return fail("another social-network dialog is open");
  if (config_.dialogUrl.empty()) return fail("no social-network address is set");
  // The receiver has to start before the address is built, because the redirect address comes from
  // it.
  if (!receiver_.Start(std::string(kCallbackPath))) return fail("cannot receive the browser's answer");
  redirect_ = receiver_.Address();
  std::string url = config_.dialogUrl + page + query + "&redirect_uri=" + Encode(redirect_);
  // The dialog is recorded before the browser is tried: PageNotOpened ignores a report when no
  // dialog is open or the address differs from the pending one. A page that did not open still
  // counts as an open dialog, hence the true result.
  dialog_ = kind;
  dialog_callback_ = std::move(callback);
  pending_url_ = url;
  deadline_ = std::chrono::steady_clock::now() + config_.dialogTimeout;
  if (!open_url_ || !open_url_(url)) PageNotOpened(url);  // no browser started at all
  return true;
}

void DesktopSocialNetwork::PageNotOpened(const std::string& url) {
  // Takes one report per dialog, and only for the current address, so a late report about an
  // earlier page cannot cancel its successor.
  if (dialog_ == Dialog::None || by_hand_ || url != pending_url_) return;
  Log::Info("DesktopSocialNetwork: no browser opened the dialog's page; it counts as cancelled and waits to be opened by hand");
  by_hand_ = true;
  SocialDialogResult r;
  r.Cancelled = true;
  r.PageNotOpened = true;
  // Copied, not moved: the dialog stays open for an answer by hand, and that answer calls the same
  // callback a second time. Callers must expect a cancelled result followed by a real one.
  DialogCallback callback = dialog_callback_;
  Later([callback, r] {
    if (callback) callback(r);
  });
}

void DesktopSocialNetwork::DropDialog() {
  dialog_callback_ = nullptr;  // it was told (cancelled) already
  Finish({});
}

// The single way out of a dialog. The callback is taken out and all state reset before it runs, so
// it can open the next dialog at once without that one being wiped afterwards.
void DesktopSocialNetwork::Finish(SocialDialogResult result) {
  DialogCallback callback = std::move(dialog_callback_);
  dialog_ = Dialog::None;
  by_hand_ = false;
  dialog_callback_ = nullptr;
  pending_url_.clear();
  verifier_.clear();
  state_.clear();
  receiver_.Stop();
  if (callback) callback(result);
}

void DesktopSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions, DialogCallback callback) {
  // The verifier stays here until the code is exchanged, while the page gets only its SHA-256; the
  // state ties the browser's answer to this sign-in.
  std::string verifier = RandomText(32), state = RandomText(16);
  if (verifier.empty() || state.empty()) {
    SocialDialogResult r;
    r.Error = "no random bytes for the sign-in";
    Later([callback, r] { callback(r); });
    return;
  }
  std::string query = Query({{"client_id", config_.appId},
                             {"response_type", "code"},
                             {"scope", Join(permissions)},
                             {"state", state},
                             {"code_challenge", UrlText::Base64Url(Sha256::Raw(verifier))},
                             {"code_challenge_method", "S256"}});
  // Stored only after a successful open. Setting them earlier would overwrite the values of a
  // sign-in still waiting when this one is refused, and dropping an unopened dialog inside
  // OpenDialog would clear them. Answers are read in Update, so they are in place in time.
  if (OpenDialog(Dialog::Login, "oauth", query, std::move(callback))) {
    verifier_ = verifier;
    state_ = state;
  }
}

// The result of OpenDialog can be ignored, since a refusal reaches the callback as an error. A
// successful answer carries "request" and the array "to".
void DesktopSocialNetwork::AppRequest(const std::string& message, const std::vector<std::string>& to,
                                      const std::vector<std::string>& filters, const std::vector<std::string>&, int,
                                      const std::string& data, const std::string& title, DialogCallback callback) {
  OpenDialog(Dialog::AppRequest, "apprequests",
             Query({{"app_id", config_.appId}, {"message", message}, {"to", Join(to)}, {"filters", Join(filters)},
                    {"data", data}, {"title", title}}),
             std::move(callback));
}

// The title travels as the page's "quote". A successful answer carries "postId", which is empty
// when the page returned none.
void DesktopSocialNetwork::ShareLink(const std::string& contentURL, const std::string& contentTitle,
                                     const std::string& contentDescription, const std::string& photoURL,
                                     DialogCallback callback) {
  OpenDialog(Dialog::Share, "share",
             Query({{"app_id", config_.appId}, {"href", contentURL}, {"quote", contentTitle},
                    {"description", contentDescription}, {"picture", photoURL}}),
             std::move(callback));
}

void DesktopSocialNetwork::Update() {
  // Callbacks of calls made during this frame's work run here, never inside the call itself.
  while (!posted_.empty()) {
    // Taken off the queue before it runs, because the callback may queue more. Those run in this
    // same loop, so a callback that always queues another would never let the frame go on.
    std::function<void()> fn = std::move(posted_.front());
    posted_.pop_front();
    fn();
  }
  // The receiver is silent while a sign-in's code is being exchanged; the dialog is then still
  // open, but neither polled nor timed out here.
  if (dialog_ == Dialog::None || !receiver_.IsListening()) return;
  // An answer is looked for before the deadline, so one that arrives just in time for the last
  // poll still counts.
  if (std::optional<LoopbackReceiver::Params> params = receiver_.Poll()) {
    OnDialogAnswer(*params);
  } else if (std::chrono::steady_clock::now() > deadline_) {
    Log::Info("DesktopSocialNetwork: no answer from the browser; the dialog counts as closed");
    if (by_hand_) return DropDialog();  // its cancel was told when its page did not open
    SocialDialogResult r;
    r.Cancelled = true;
    Finish(r);
  }
}

void DesktopSocialNetwork::OnDialogAnswer(const LoopbackReceiver::Params& p) {
  // A missing parameter reads as empty, so the tests below treat absent and empty alike.
  auto get = [&](std::string_view key) {
    auto it = p.find(key);
    return it == p.end() ? std::string() : it->second;
  };
  SocialDialogResult r;
  if (dialog_ == Dialog::Login) {
    // Only the answer to this sign-in carries its state: anything else is refused.
    if (get("state") != state_) {
      r.Error = "the sign-in answer does not belong to this sign-in";
      return Finish(r);
    }
    // The player's refusal on the page is a cancel, not an error, so it is sorted out before the
    // general error test.
    if (get("error") == "access_denied") {
      r.Cancelled = true;
      return Finish(r);
    }
    if (!get("error").empty()) {
      r.Error = get("error_description").empty() ? get("error") : get("error_description");
      return Finish(r);
    }
    std::string code = get("code");
    if (code.empty()) {
      r.Error = "the sign-in answer has no code";
      return Finish(r);
    }
    // Ends the polling and the timeout but leaves the dialog marked as a sign-in, so Finish must
    // still be reached through OnToken.
    receiver_.Stop();
    // OAuth wants the same redirect address here as in the page's address, hence the stored one.
    // The substr removes the "?" that Query puts in front, as this is a form body.
    std::string body = Query({{"grant_type", "authorization_code"},
                              {"client_id", config_.appId},
                              {"redirect_uri", redirect_},
                              {"code", code},
                              {"code_verifier", verifier_}})
                           .substr(1);
    std::weak_ptr<bool> alive = alive_;
    http_.Post(config_.graphUrl + "oauth/access_token", body, kFormHeader, [this, alive](HttpResponse response) {
      if (!alive.expired()) OnToken(response);
    });
    return;
  }
  // Tested ahead of the general case, which would otherwise report this code as an error.
  if (get("error_code") == "4201") {
    r.Cancelled = true;
  } else if (!get("error_code").empty() || !get("error").empty()) {
    r.Error = get("error_message").empty() ? "the dialog failed" : get("error_message");
  } else {
    nlohmann::json answer = nlohmann::json::object();
    if (dialog_ == Dialog::AppRequest) {
      answer["request"] = get("request");
      nlohmann::json to = nlohmann::json::array();
      std::string list = get("to");
      // Splits at commas and skips empty pieces: "12,,34" gives "12" and "34". The last piece has
      // no comma, so its end is the list's size, and start then passes the size and ends the loop.
      for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        if (comma > start) to.push_back(list.substr(start, comma - start));
        start = comma + 1;
      }
      answer["to"] = to;
    } else {
      answer["postId"] = get("post_id");
    }
    r.ResultDictionary = std::make_shared<const nlohmann::json>(std::move(answer));
  }
  Finish(r);
}

// Second half of the sign-in. Each path, in here or in the graph answer below, ends in Finish,
// without which the dialog would stay open.
void DesktopSocialNetwork::OnToken(const HttpResponse& response) {
  SocialDialogResult r;
  auto doc = response.ok ? ObjectOf(response.body) : nullptr;
  if (!doc || !doc->value("access_token", nlohmann::json()).is_string()) {
    r.Error = response.ok ? "the token answer holds no access token" : ErrorText(response);
    return Finish(r);
  }
  std::string token = doc->at("access_token").get<std::string>();
  nlohmann::json expires_in = doc->value("expires_in", nlohmann::json());
  // A missing or non-integer lifetime becomes 0, which is later stored as "no expiry".
  long long lifetime = expires_in.is_number_integer() ? expires_in.get<long long>() : 0;
  // Who signed in: the token's own user, asked of the graph as the SDK does.
  std::weak_ptr<bool> alive = alive_;
  // Sent directly rather than through API(), which refuses requests until someone is signed in.
  // The token travels in the lambda, so a failure here leaves the earlier sign-in fields
  // untouched.
  http_.Get(GraphAddress("/me?fields=id"), "Authorization: Bearer " + token,
            [this, alive, token, lifetime](HttpResponse me) {
              if (alive.expired()) return;
              SocialDialogResult r;
              auto doc = me.ok ? ObjectOf(me.body) : nullptr;
              nlohmann::json id = doc ? doc->value("id", nlohmann::json()) : nlohmann::json();
              if (!id.is_string() || id.get<std::string>().empty()) {
                r.Error = me.ok ? "the graph did not say who signed in" : ErrorText(me);
                return Finish(r);
              }
              token_ = token;
              user_id_ = id.get<std::string>();
              // Turns the lifetime into a clock time: 3600 seconds received at 1000 gives 4600.
              expires_ = lifetime > 0 ? Now() + lifetime : 0;
              // Saved before Finish, so the token is already stored when the game's callback runs.
              SaveToken();
              Finish(r);
            });
}

}  // namespace vx
