#include "online/user_manager.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include <nlohmann/json.hpp>

#include "catalogue/data_manager.h"
#include "catalogue/level_item.h"
#include "catalogue/worlds_list.h"
#include "flow/game_manager.h"
#include "flow/interface_language.h"
#include "flow/settings.h"
#include "flow/store_manager.h"
#include "menus/menu_manager.h"
#include "online/desktop_social_network.h"
#include "online/invitable_friend_item_wrapper.h"
#include "online/json_body.h"
#include "online/podium_panel.h"
#include "online/podium_view.h"
#include "online/social_network.h"
#include "platform/codec/base64.h"
#include "platform/codec/case_fold.h"
#include "platform/core/device.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/core/scene_manager.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/app_folders.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/codec/hmac_sha256.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scheduler.h"
#include "platform/core/utf8.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"

namespace vx {
namespace {

constexpr std::string_view kJsonHeader = "Content-Type: application/json";
// The kinds of queued uploads (stored in the queue file: the names stay).
constexpr const char* kScoreUpload = "score";
constexpr const char* kHighestUpload = "highest";
constexpr const char* kBalanceUpload = "balance";
constexpr const char* kBestPlayUpload = "bestplay";
// Queued uploads on their way at once: oldest first, a few side by side.
constexpr size_t kUploadsInFlight = 8;
// The queue's wait after a failed upload: the first, and the longest it grows to.
constexpr double kUploadWaitFirst = 5.0;
constexpr double kUploadWaitLongest = 300.0;
constexpr int32_t kLevelPageSize = 20;
constexpr int32_t kTotalsPageSize = 5;
constexpr int32_t kHighestLevelsPageSize = 20;
constexpr std::string_view kNetwork = "Facebook";
constexpr std::string_view kInvitableItemPrefab = "Prefabs/UI/InvitableFriendsPanelItem";
constexpr float kInvitableLineHeight = 88, kInvitableLineSpacing = 6;

// The pattern must contain both {0} and {1}: find would otherwise return npos, and replace throws
// on such a position. With a = 50 and b = 0, "limit={0}&offset={1}" becomes "limit=50&offset=0".
std::string Filled(std::string pattern, int a, int b) {
  pattern.replace(pattern.find("{0}"), 3, std::to_string(a));
  pattern.replace(pattern.find("{1}"), 3, std::to_string(b));
  return pattern;
}

// Every player's picture is shown round, as the default one is: the network's are square photos.
std::shared_ptr<Texture> TextureOf(const Image& image) {
  auto texture = std::make_shared<Texture>();
  texture->SetFromImage(image.CutToCircle());
  return texture;
}

// Texts go into the body and into the signature alike: made valid UTF-8 once, so that what is
// signed is what the server reads back out of the body.
std::string Clean(std::string_view text) { return Utf8::Encode(Utf8::Decode(text)); }

// Plain decimal text without padding or separators, the form in which numbers enter the signed
// texts.
std::string Digits(int32_t v) { return std::to_string(v); }

// An upload counts as done only when the game server itself says so: a 2xx answer holding its JSON
// object (never an error in it). A captive portal's or a proxy's page with 200 is no confirmation:
// taken as one, the coins' backup would be dropped for an upload that never arrived.
bool IsConfirmation(const HttpResponse& r, std::string& why) {
  if (!r.ok) {
    why = r.error;
    return false;
  }
  nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    why = "the answer is not the game server's (no JSON object)";
    return false;
  }
  if (answer.contains("error") || (answer.contains("status") && answer["status"] != "ok")) {
    why = "the game server did not take the upload: " + answer.dump();
    return false;
  }
  return true;
}

// Which of two queued uploads of one thing is to be sent. The server keeps a level's best result
// and a player's highest level, so the better one stands for both; a balance is the device's
// latest one (a resend of an older one would set the server back).
bool Supersedes(const QueuedUpload& queued, const QueuedUpload& fresh) {
  if (queued.type == kBalanceUpload) return true;
  nlohmann::json a = nlohmann::json::parse(queued.data, nullptr, false), b = nlohmann::json::parse(fresh.data, nullptr, false);
  const auto get = [](const nlohmann::json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_number_integer() ? j[key].get<int64_t>() : 0;
  };
  if (queued.type == kScoreUpload || queued.type == kBestPlayUpload)
    return get(b, "score") > get(a, "score") || (get(b, "score") == get(a, "score") && get(b, "stars") > get(a, "stars"));
  if (queued.type == kHighestUpload) {
    const auto unique = [&get](const nlohmann::json& j) { return get(j, "world") * 10000 + get(j, "episode") * 100 + get(j, "level"); };
    return unique(b) > unique(a);
  }
  return true;
}

// The answer as a JSON object, or nothing (not JSON, or JSON of another kind).
std::optional<nlohmann::json> ParseObject(const std::string& text) {
  // The third argument turns exceptions off: a syntax error gives a discarded value, which is
  // tested next to the kind. Callers can therefore rely on having an object, though not on any key
  // in it.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

}  // namespace

// The podium cache keeps the address of friends_ and reads the map through it, so a sign-in fills
// and empties this same map and never swaps in another.
UserManager::UserManager() : podium_manager_(friends_) {}
UserManager::~UserManager() = default;

const std::vector<std::string>& UserManager::ReadPermissions() {
  static const std::vector<std::string> permissions = {"public_profile", "email", "user_friends"};
  return permissions;
}

// --- registration --------------------------------------------------------------------------------

void UserManager::Awake() {
  if (!ClaimManagerInstance(this)) return;
  UserSession::Set(this);
  StoreManager::SetServer(this);
  DataManager::Instance().SetProgressServer(this);
  LevelMenusSocial::Set(this);
  if (!queue_) queue_ = std::make_unique<UploadQueue>(AppFolders::Data() / UploadQueue::kFileName);
  const Settings& settings = Settings::Current();
  if (!settings.social_graph_url.empty() && !social_) {
    graph_base_ = settings.social_graph_url;
    Services& services = engine().System<Services>();
    Engine* engine_ptr = &engine();
    social_ = std::make_unique<DesktopSocialNetwork>(
        DesktopSocialNetwork::Config{settings.social_graph_url, settings.social_dialog_url, settings.social_app_id,
                                     settings.social_token_password},
        services.http(), services.prefs(), [engine_ptr](const std::string& url) {
          if (engine_ptr->device().OpenUrl(url)) return true;
          // Refused at once (no opener could start): told as a page the system could not open.
          if (MenuManager* menus = MenuManager::Instance()) menus->ShowUrlNotOpened(url);
          return false;
        });
    // A page the system took but no browser opened after all: the dialog waiting for it ends.
    subscriptions_.emplace_back(engine().device().OnOpenUrlFailed, [this](const std::string& url) {
      if (social_) social_->PageNotOpened(url);
    });
  }
  subscriptions_.emplace_back(engine().scenes().OnSceneLoaded, [this](const std::string& scene) { OnSceneLoaded(scene); });
  WantUpdate();
}

void UserManager::Start() {
  // Nothing to do when a panel has already registered itself or when this is a duplicate.
  if (Instance() != this || PodiumView::Get() != nullptr) return;
  // The podium panel is inactive until shown, so it has not woken up to register itself.
  for (GameObject* object : engine().Objects(true))
    if (auto* panel = object->GetComponent<PodiumPanel>()) {
      PodiumView::Set(panel);
      // Remembered so that OnDestroy withdraws exactly this panel and leaves a view that
      // registered itself later alone.
      podium_view_ = panel;
      break;
    }
}

void UserManager::Update() {
  if (social_) social_->Update();
}

void UserManager::OnDestroy() {
  subscriptions_.clear();
  // The panel goes with the scene; a component that never woke up is not told it is destroyed.
  if (podium_view_ != nullptr && PodiumView::Get() == podium_view_) PodiumView::Set(nullptr);
  // A duplicate never registered; only what points at this instance is withdrawn.
  if (UserSession::Get() == this) UserSession::Set(nullptr);
  if (StoreManager::Server() == this) StoreManager::SetServer(nullptr);
  if (DataManager::Instance().progressServer() == this) DataManager::Instance().SetProgressServer(nullptr);
  if (LevelMenusSocial::Get() == this) LevelMenusSocial::Set(nullptr);
  if (queue_) queue_->Flush();  // a queue whose last write failed gets one more try
}

// --- session -------------------------------------------------------------------------------------

void UserManager::SetSecret(const std::string& secret) {
  // A wrong length is only reported; the key is stored and used all the same.
  if (secret.size() != kSecretSize)
    Log::Warning("UserManager: the signing key is " + std::to_string(secret.size()) + " bytes long, " +
                 std::to_string(kSecretSize) + " expected; the server will refuse the signed requests");
  secret_ = secret;
}

bool UserManager::IsFBLoggedIn() const { return social_ && social_->IsInitialized() && social_->IsLoggedIn(); }

// Signed in as the game sees it: the social network holds a user and the logged-on sequence has
// made `me` (a token restored at start-up alone does not count, so the start-up's check of a
// leftover sign-in leaves it alone and the next sign-in needs no browser).
bool UserManager::IsLoggedIn() const { return HasPlayer() && (direct_session_ || IsFBLoggedIn()); }

std::string UserManager::PlayerName() const {
  const FBFriend* me = Me();
  return me && IsLoggedIn() ? me->Name() : std::string();
}

std::string UserManager::MeId() const { return me_id_ ? *me_id_ : std::string(kNoPlayerId); }

// Looked up afresh on each call. The result points into friends_ and is invalid after
// ClearSession, so it must not be kept across a sign-in or sign-out.
const FBFriend* UserManager::Me() const {
  if (!me_id_) return nullptr;
  auto it = friends_.find(*me_id_);
  return it == friends_.end() ? nullptr : &it->second;
}

void UserManager::ClearSession() {
  ++session_;
  user_info_pending_ = false;
  friend_pages_waiting_.clear();
  friend_pages_in_flight_ = 0;
  highest_levels_waiting_ = false;
  podium_manager_.Clear();  // before the friends: its records point into the map
  friends_.clear();
  me_id_.reset();
}

// Replaces the whole session without asking the social network. With an empty player id the old
// session is gone all the same and nobody is signed in.
void UserManager::SetSignedInUser(const FBFriend& me, const std::vector<FBFriend>& friends) {
  ClearSession();
  if (me.Id().empty()) {
    Log::Warning("UserManager: a player without an id cannot sign in");
    return;
  }
  me_id_ = me.Id();
  direct_session_ = true;
  // The player goes in before the friends: emplace keeps the first entry of an id, so a friend
  // listed under the player's own id cannot replace the player's record.
  friends_.emplace(me.Id(), me);
  for (const FBFriend& f : friends)
    if (!f.Id().empty()) friends_.emplace(f.Id(), f);  // a second entry of an id is not added
}

void UserManager::LogInAs(const FBFriend& me, const std::vector<FBFriend>& friends) {
  if (GameManager* game = GameManager::Instance()) game->LoginInProcess();
  SetSignedInUser(me, friends);
  if (!IsLoggedIn()) return;
  saveUserInfoWWW();
  // The friends as listed (each once, the player left out), as a friend page uploads them.
  std::vector<FBFriend> others;
  for (const FBFriend& f : friends) {
    bool seen = f.Id().empty() || f.Id() == *me_id_;
    for (const FBFriend& o : others) seen = seen || o.Id() == f.Id();
    if (!seen) others.push_back(friends_.at(f.Id()));
  }
  saveFriendsInfoWWW(others);
  getHighestLevelsAfterFriendsPages();
}

void UserManager::LogOut() {
  if (social_ && social_->IsInitialized()) social_->LogOut();
  logon_in_progress_ = false;
  invitable_friends_loaded_ = false;
  invitable_request_pending_ = invitable_list_failed_ = false;  // an answer still on its way is dropped
  showing_invitable_friends_ = false;
  ClearInvitableItems();
  invitable_friends_.clear();
  direct_session_ = false;
  ClearSession();
  updateProfileToScreen();
  UpdateMainMenuHighestLevels();
  if (GameManager* game = GameManager::Instance()) game->LogoutCompleted();
}

void UserManager::LogInWithFB() { logInInternal(); }

bool UserManager::SameSession(uint64_t session, std::string_view endpoint) const {
  // Handlers call this before they touch the cache. The endpoint only serves the log line.
  if (session == session_) return true;
  Log::Info("UserManager: the answer of \"" + std::string(endpoint) + "\" came after a sign-in or sign-out; dropped");
  return false;
}

// --- transport -----------------------------------------------------------------------------------

void UserManager::Send(const std::string& endpoint, const std::optional<std::string>& body, Handler handler) {
  // The handler moves into a shared pointer, so the first attempt and its retries use the same one
  // instead of copying it each time.
  SendAttempt(base_url_ + endpoint, endpoint, body, std::make_shared<Handler>(std::move(handler)), 0);
}

void UserManager::SendAttempt(const std::string& url, const std::string& endpoint, const std::optional<std::string>& body,
                              std::shared_ptr<Handler> handler, int attempt) {
  ++sent_[endpoint];
  Ref<UserManager> self(this);
  auto done = [self, url, endpoint, body, handler, attempt](HttpResponse response) {
    UserManager* manager = self.get();
    if (manager == nullptr) return;
    // "Too many requests": the server refused this one for now (the merge uploads a burst). The
    // same request goes again a little later, a few times, instead of being lost.
    if (response.status == 429 && attempt < kBusyRetries) {
      double wait = kBusyWait * (attempt + 1);
      Log::Info("UserManager: \"" + endpoint + "\" refused for now (HTTP 429); sent again in " + std::to_string(wait) + " s");
      manager->engine().scheduler().After(manager, wait, [manager, url, endpoint, body, handler, attempt] {
        manager->SendAttempt(url, endpoint, body, handler, attempt + 1);
      });
      return;
    }
    // Anything the server answers says it is back: the uploads that wait go out, oldest first
    // (once their wait is over: a server that answers everything but uploads is not hammered).
    const bool back = response.ok && manager->server_away_;
    (*handler)(*manager, response);
    if (back) manager->PumpUploads();
  };
  HttpClient& http = engine().System<Services>().http();
  if (body)
    http.Post(url, *body, kJsonHeader, std::move(done));
  else
    http.Get(url, std::move(done));
}

int UserManager::SentRequestCount() const {
  int n = 0;
  for (const auto& [endpoint, count] : sent_) n += count;
  return n;
}

// Gives the HMAC-SHA256 of the text as hex, keyed with the secret. Uploads join their fields
// without separators, so the order in which a caller joins them is part of the protocol.
std::string UserManager::computeHash(std::string_view text) const { return HmacSha256::Hex(secret_, text); }

// Builds a JSON array by hand from the friends' own JSON; an empty list gives "[]".
std::string UserManager::serializeFriends(const std::vector<FBFriend>& friends) {
  std::string text = "[";
  for (size_t i = 0; i < friends.size(); ++i) {
    if (i > 0) text += ',';
    text += friends[i].serializeToJson(false);
  }
  return text + "]";
}

// --- player uploads --------------------------------------------------------------------------------

void UserManager::saveUserInfoWWW() {
  if (!CanSendForPlayer()) return;
  const FBFriend* me = Me();
  std::string id = Clean(MeId()), name = Clean(me ? me->Name() : ""), email = Clean(me ? me->Email() : "");
  std::string body = JsonBody().Add("id", id).Add("name", name).Add("email", email).Add("hash", computeHash(id + name + email)).Text();
  // The server takes friends pages only for a player whose user info it holds: the pages wait
  // for this answer.
  user_info_pending_ = true;
  const uint64_t session = session_;
  Send(saveUserInfoURL, body, [session](UserManager& u, const HttpResponse& r) {
    if (!r.ok) Log::Warning("Error - saveUserInfoWWW: " + r.error);
    if (session != u.session_) return;
    u.user_info_pending_ = false;
    std::vector<std::string> pages;
    pages.swap(u.friend_pages_waiting_);
    for (const std::string& page : pages) u.SendFriendsPage(page);
    if (u.highest_levels_waiting_) u.getHighestLevelsAfterFriendsPages();
  });
}

void UserManager::saveFriendsInfoWWW(const std::vector<FBFriend>& friendsToSend) {
  if (!CanSendForPlayer()) return;
  std::string friends_text = serializeFriends(friendsToSend);  // plain ASCII: its texts are escaped
  if (user_info_pending_) {
    friend_pages_waiting_.push_back(std::move(friends_text));
    return;
  }
  SendFriendsPage(friends_text);
}

void UserManager::SendFriendsPage(const std::string& friends_text) {
  if (!CanSendForPlayer()) return;
  std::string body = JsonBody().Add("id", Clean(MeId())).Add("friends", friends_text).Add("hash", computeHash(friends_text)).Text();
  ++friend_pages_in_flight_;
  const uint64_t session = session_;
  Send(saveFriendsInfoURL, body, [session](UserManager& u, const HttpResponse& r) {
    if (!r.ok) Log::Warning("Error - saveFriendsInfoWWW: " + r.error);
    if (session != u.session_) return;
    --u.friend_pages_in_flight_;
    if (u.highest_levels_waiting_) u.getHighestLevelsAfterFriendsPages();
  });
}

// The server answers the friends' highest levels (and later podiums) from the friends it holds:
// asked while pages are still on their way, it would answer without their friends, and the
// sign-in would complete with them missing from the menus and from the first podiums opened.
void UserManager::getHighestLevelsAfterFriendsPages() {
  highest_levels_waiting_ = user_info_pending_ || !friend_pages_waiting_.empty() || friend_pages_in_flight_ > 0;
  if (!highest_levels_waiting_) getHighestLevels();
}

void UserManager::SaveLevelScore(const LevelItem& level) {
  if (!HasPlayer()) return;
  // Read now: the level may be a node that lives only for this call.
  const int32_t w = level.World(), e = level.Episode(), l = level.Number();
  const std::string id = Clean(MeId());
  Enqueue(kScoreUpload, id + ":" + std::to_string(w * 10000 + e * 100 + l),
          {{"id", id}, {"world", w}, {"episode", e}, {"level", l}, {"score", level.Score()}, {"stars", level.Stars()},
           {"tries", level.Tries()}, {"hits", level.Hits()}});
}

void UserManager::SaveBestPlay(int world, int episode, int level, int score, int stars, int format,
                               const std::string& replay) {
  if (!HasPlayer()) return;
  const std::string id = Clean(MeId());
  // The key is the level result's: the play waits behind that result's upload (PumpUploads).
  Enqueue(kBestPlayUpload, id + ":" + std::to_string(world * 10000 + episode * 100 + level),
          {{"id", id}, {"world", world}, {"episode", episode}, {"level", level}, {"score", score}, {"stars", stars},
           {"format", format}, {"replay", Base64::Encode(replay)}});
}

void UserManager::SaveHighestLevel(const LevelItem& level, float delayed) {
  // Only the three numbers are kept for the delay, because the level itself may be gone when it
  // ends. Whether anything can be sent, and for which player, is decided in saveHighestLevelNow.
  SimpleLevelItem triple{level.World(), level.Episode(), level.Number()};
  engine().scheduler().After(this, delayed, [this, triple] { saveHighestLevelNow(triple); });
}

void UserManager::saveHighestLevelNow(SimpleLevelItem level) {
  if (!HasPlayer()) return;
  const std::string id = Clean(MeId());
  Enqueue(kHighestUpload, id, {{"id", id}, {"world", level.world}, {"episode", level.episode}, {"level", level.level}});
}

// --- player queries --------------------------------------------------------------------------------

void UserManager::GetMyScore(int world, int episode, int level) { queryMyScore(world, episode, level, false); }

void UserManager::queryMyScore(int32_t world, int32_t episode, int32_t level, bool forPodium) {
  if (!CanSendForPlayer()) return;
  std::string body = JsonBody().Add("id", Clean(MeId())).Add("world", world).Add("episode", episode).Add("level", level).Text();
  uint64_t session = session_;
  std::string me = MeId();
  Send(queryMyScoreURL, body, [=](UserManager& u, const HttpResponse& r) {
    if (!r.ok) {
      Log::Warning("Error getting my score: " + r.error);
      return;
    }
    std::optional<nlohmann::json> answer = ParseObject(r.body);
    if (!answer) {
      Log::Warning("UserManager: the answer of \"querymyscore\" is not a JSON object; ignored");
      return;
    }
    if (!u.SameSession(session, u.queryMyScoreURL)) return;
    const nlohmann::json* a = &*answer;
    int32_t score = intOrDefault(a, "score"), stars = intOrDefault(a, "stars"), tries = intOrDefault(a, "tries"),
            hits = intOrDefault(a, "hits");
    if (!forPodium) {
      // A local result that failed its check is replaced only by a result the server holds: an
      // empty answer would wipe values that may well be right.
      if (score == 0 && DataManager::Instance().IsDoubtful(world, episode, level)) {
        Log::Info("UserManager: the server holds no result for the damaged level " + std::to_string(world) + "-" +
                  std::to_string(episode) + "-" + std::to_string(level) + "; the local values stay");
        return;
      }
      // The server's copy goes to the local score file only; it is not sent back.
      DataManager::Instance().SaveLevelScore(SimpleLevelItem{world, episode, level}, score, stars, tries, hits, false);
      return;
    }
    u.podium_manager_.addFriendScore(me, world, episode, level, score, stars, tries, hits);
    u.podium_manager_.FillPodiumPanel(u.world_podium_, u.episode_podium_, u.level_podium_);
  });
}

void UserManager::getFriendsScores(int32_t world, int32_t episode, int32_t level) {
  // The two queries run side by side and may finish in either order. Each one stores what it got
  // and refills the panel, so the player's line can show before the friends' or after.
  queryMyScore(world, episode, level, true);
  queryFriendsScores(world, episode, level, 0);
}

void UserManager::queryFriendsScores(int32_t world, int32_t episode, int32_t level, int32_t offset) {
  if (!CanSendForPlayer()) return;
  int32_t limit = episode != 0 && level != 0 ? kLevelPageSize : kTotalsPageSize;
  std::string body = JsonBody()
                         .Add("id", Clean(MeId()))
                         .Add("world", world)
                         .Add("episode", episode)
                         .Add("level", level)
                         .Add("limit", limit)
                         .Add("offset", offset)
                         .Text();
  uint64_t session = session_;
  Send(queryFriendsScoresURL, body, [=](UserManager& u, const HttpResponse& r) {
    if (!r.ok) {
      Log::Warning("Error getting friends scores: " + r.error);
      return;
    }
    if (!u.SameSession(session, u.queryFriendsScoresURL)) return;
    std::optional<nlohmann::json> answer = ParseObject(r.body);
    if (!answer) {
      Log::Warning("UserManager: the answer of \"queryfriendsscores\" is not a JSON object");
      u.podium_manager_.FillPodiumPanel(u.world_podium_, u.episode_podium_, u.level_podium_);
      return;
    }
    int32_t next = intOrDefault(&*answer, "nextpage");
    auto items = answer->find("items");
    if (items != answer->end() && items->is_array()) {
      for (const nlohmann::json& item : *items) {
        std::string id = stringOrDefault(&item, "friendId");
        if (!item.is_object() || !u.friends_.contains(id)) continue;
        const auto best_play = item.find("bestplay");
        u.podium_manager_.addFriendScore(id, world, episode, level, intOrDefault(&item, "score"), intOrDefault(&item, "stars"),
                                         intOrDefault(&item, "tries"), intOrDefault(&item, "hits"),
                                         best_play != item.end() && best_play->is_boolean() && best_play->get<bool>());
      }
    }
    if (next > 0 && next <= offset) {
      // A page that points back would page for ever: the paging ends here, nothing marked loaded.
      Log::Warning("UserManager: \"queryfriendsscores\" answered nextpage " + std::to_string(next) + " after offset " +
                   std::to_string(offset) + "; paging stopped");
      u.podium_manager_.FillPodiumPanel(u.world_podium_, u.episode_podium_, u.level_podium_);
      return;
    }
    if (next > 0) {
      u.queryFriendsScores(world, episode, level, next);
      return;
    }
    u.podium_manager_.setLoaded(world, episode, level);
    u.podium_manager_.FillPodiumPanel(u.world_podium_, u.episode_podium_, u.level_podium_);
  });
}

void UserManager::getHighestLevels() {
  // The two are independent: the player's answer ends the sign-in, while the friends' pages only
  // add pictures to the menus and may arrive later.
  queryMyHighestLevel();
  queryFriendsHighestLevels(0);
}

void UserManager::queryMyHighestLevel() {
  if (!CanSendForPlayer()) return;
  std::string body = JsonBody().Add("id", Clean(MeId())).Text();
  uint64_t session = session_;
  std::string me = MeId();
  Send(queryMyHLevelURL, body, [=](UserManager& u, const HttpResponse& r) {
    // The session is tested before the outcome here, because a failure is reported to the game as
    // a LoginError. A late failure from an earlier sign-in must not break off the current one.
    if (!u.SameSession(session, u.queryMyHLevelURL)) return;
    if (!r.ok) {
      Log::Warning("Error getting my hl: " + r.error);
      if (GameManager* game = GameManager::Instance()) game->LoginError(r.error);
      return;
    }
    std::optional<nlohmann::json> answer = ParseObject(r.body);
    const nlohmann::json* a = answer ? &*answer : nullptr;  // not an object: 0, 0, 0
    u.podium_manager_.addFriendHighestLevel(me, intOrDefault(a, "world"), intOrDefault(a, "episode"), intOrDefault(a, "level"));
    // The last step of signing in.
    if (GameManager* game = GameManager::Instance()) game->LoginCompleted();
  });
}

// Pages like queryFriendsScores, but shows nothing until the chain has ended; then one delayed
// refresh updates the menu pictures for all pages together.
void UserManager::queryFriendsHighestLevels(int32_t offset) {
  if (!CanSendForPlayer()) return;
  std::string body = JsonBody().Add("id", Clean(MeId())).Add("limit", kHighestLevelsPageSize).Add("offset", offset).Text();
  uint64_t session = session_;
  Send(queryFriendsHLevelsURL, body, [=](UserManager& u, const HttpResponse& r) {
    if (!r.ok) {
      Log::Warning("Error getting friends hl: " + r.error);
      return;
    }
    if (!u.SameSession(session, u.queryFriendsHLevelsURL)) return;
    std::optional<nlohmann::json> answer = ParseObject(r.body);
    if (!answer) {
      Log::Warning("UserManager: the answer of \"queryfriendshl\" is not a JSON object; ignored");
      return;
    }
    auto items = answer->find("items");
    if (items != answer->end() && items->is_array()) {
      for (const nlohmann::json& item : *items) {
        std::string id = stringOrDefault(&item, "friendId");
        if (!item.is_object() || !u.friends_.contains(id)) continue;
        u.podium_manager_.addFriendHighestLevel(id, intOrDefault(&item, "world"), intOrDefault(&item, "episode"),
                                                intOrDefault(&item, "level"));
      }
    }
    int32_t next = intOrDefault(&*answer, "nextpage");
    if (next >= 1 && next <= offset) {
      Log::Warning("UserManager: \"queryfriendshl\" answered nextpage " + std::to_string(next) + " after offset " +
                   std::to_string(offset) + "; paging stopped");
      // Unlike the score pages, a nextpage that does not advance counts as the end, so the refresh
      // below still runs for what has arrived.
      next = 0;
    }
    if (next >= 1) {
      u.queryFriendsHighestLevels(next);
      return;
    }
    u.engine().scheduler().After(&u, kHighestLevelsRefreshDelay, [&u] { u.UpdateMainMenuHighestLevels(); });
  });
}

// Answers from the cache without a request; it gives 0, 0, 0 until the player's highest level has
// arrived, or when nobody is signed in.
SimpleLevelItem UserManager::GetMyLatestLevel() const {
  LevelScore mine = podium_manager_.getFriendHighestLevel(MeId());
  return SimpleLevelItem{mine.World, mine.Episode, mine.Level};
}

// --- coin ledger -----------------------------------------------------------------------------------

void UserManager::SaveBalance(int32_t balance, int32_t lastUnlockedLevel) {
  const std::string device = Clean(engine().System<Services>().deviceId());
  const std::string user = HasPlayer() ? Clean(MeId()) : std::string();
  Enqueue(kBalanceUpload, device, {{"id", device}, {"userId", user}, {"balance", balance}, {"unlocked", lastUnlockedLevel}});
}

// --- the upload queue ------------------------------------------------------------------------------

std::optional<std::pair<int32_t, int32_t>> UserManager::PendingBalanceUpload() const {
  if (!queue_) return std::nullopt;
  std::optional<std::pair<int32_t, int32_t>> newest;
  for (const QueuedUpload& u : queue_->Entries()) {
    if (u.type != kBalanceUpload) continue;
    nlohmann::json d = nlohmann::json::parse(u.data, nullptr, false);
    const auto number = [&d](const char* key) { return d.contains(key) && d[key].is_number_integer() ? d[key].get<int32_t>() : 0; };
    newest = std::make_pair(number("balance"), number("unlocked"));
  }
  return newest;
}

void UserManager::SetBaseUrl(const std::string& url) {
  base_url_ = url;
  PumpUploads();  // what an earlier run left waits no longer than the first address
}

void UserManager::Enqueue(std::string_view type, std::string key, const nlohmann::json& data) {
  queue_->Put(type, key, data.dump(), [](const QueuedUpload& queued, const QueuedUpload& fresh) {
    return Supersedes(queued, fresh);
  });
  // On disk before it is sent: a kill at any moment after this loses nothing queued.
  queue_->Flush();
  PumpUploads();
}

void UserManager::PumpUploads() {
  if (!CanSend() || !queue_ || queue_->HasUnwrittenChanges()) return;
  if (server_away_) {
    if (engine().time().unscaledTime() < upload_retry_at_) return;
    server_away_ = false;
  }
  bool balance_on_its_way = false;
  for (const auto& [seq, type] : uploads_in_flight_) balance_on_its_way = balance_on_its_way || type == kBalanceUpload;
  // A copy: an answer may come back (and change the queue) only in a later frame, but be safe.
  const std::vector<QueuedUpload> entries = queue_->Entries();
  for (const QueuedUpload& u : entries) {
    if (uploads_in_flight_.size() >= kUploadsInFlight) break;  // the rest go as answers come back
    if (uploads_in_flight_.count(u.seq) != 0) continue;
    // A best play goes after its level's result is confirmed: the server takes the play only
    // for the result it holds.
    if (u.type == kBestPlayUpload &&
        std::any_of(entries.begin(), entries.end(),
                    [&u](const QueuedUpload& e) { return e.type == kScoreUpload && e.key == u.key; }))
      continue;
    // Balances in order, one at a time: two on their way could arrive the other way round.
    if (u.type == kBalanceUpload) {
      if (balance_on_its_way) continue;
      balance_on_its_way = true;
    }
    SendQueued(u);
  }
}

void UserManager::SendQueued(const QueuedUpload& upload) {
  nlohmann::json d = nlohmann::json::parse(upload.data, nullptr, false);
  const auto text = [&d](const char* key) { return d.contains(key) && d[key].is_string() ? d[key].get<std::string>() : std::string(); };
  const auto number = [&d](const char* key) { return d.contains(key) && d[key].is_number_integer() ? d[key].get<int32_t>() : 0; };
  // The id, then the named whole numbers in the order the server signs them.
  const auto id_and_numbers = [&](std::initializer_list<const char*> keys, JsonBody& json) {
    std::string signed_text = text("id");
    json.Add("id", signed_text);
    for (const char* key : keys) {
      json.Add(key, number(key));
      signed_text += Digits(number(key));
    }
    return signed_text;
  };
  std::string endpoint, body;
  JsonBody json;
  if (upload.type == kScoreUpload) {
    endpoint = saveLevelScoreURL;
    const std::string signed_text =
        id_and_numbers({"world", "episode", "level", "score", "stars", "tries", "hits"}, json);
    body = json.Add("hash", computeHash(signed_text)).Text();
  } else if (upload.type == kHighestUpload) {
    endpoint = saveHighestLevelURL;
    const std::string signed_text = id_and_numbers({"world", "episode", "level"}, json);
    body = json.Add("hash", computeHash(signed_text)).Text();
  } else if (upload.type == kBalanceUpload) {
    const std::string device = text("id"), user = text("userId");
    const int32_t balance = number("balance"), unlocked = number("unlocked");
    endpoint = saveBalanceURL;
    body = JsonBody()
               .Add("id", device)
               .Add("userId", user)
               .Add("balance", balance)
               .Add("unlocked", unlocked)
               .Add("hash", computeHash(device + user + Digits(balance) + Digits(unlocked)))
               .Text();
  } else if (upload.type == kBestPlayUpload) {
    endpoint = saveBestPlayURL;
    const std::string replay = text("replay");
    const std::string signed_text =
        id_and_numbers({"world", "episode", "level", "score", "stars", "format"}, json);
    body = json.Add("replay", replay).Add("hash", computeHash(signed_text + replay)).Text();
  } else {
    Log::Warning("UserManager: an upload of the unknown kind \"" + upload.type + "\" waits in the queue; left there");
    return;
  }
  uploads_in_flight_[upload.seq] = upload.type;
  Send(endpoint, body, [seq = upload.seq, type = upload.type, data = upload.data](UserManager& u, const HttpResponse& r) {
    u.QueuedUploadAnswered(seq, type, data, r);
  });
}

void UserManager::QueuedUploadAnswered(std::uint64_t seq, const std::string& type, const std::string& data,
                                       const HttpResponse& r) {
  uploads_in_flight_.erase(seq);
  nlohmann::json d = nlohmann::json::parse(data, nullptr, false);
  const auto number = [&d](const char* key) { return d.contains(key) && d[key].is_number_integer() ? d[key].get<int32_t>() : 0; };
  std::string why;
  const bool confirmed = IsConfirmation(r, why);
  // A request this server will never take (malformed for it) is dropped; anything else stays for
  // the next time the server answers.
  // A best play answered 409 is not the play of the result the server holds (another device did
  // better): it never will be.
  const bool refused_for_good = !confirmed && (r.status == 400 || r.status == 404 || r.status == 413 ||
                                               (type == kBestPlayUpload && r.status == 409));
  if (confirmed || refused_for_good) {
    queue_->Confirmed(seq);
    queue_->Flush();  // a kill before this write only sends it once more, which changes nothing
  }
  if (refused_for_good)
    Log::Warning("UserManager: the server refused the queued " + type + " upload for good (HTTP " + std::to_string(r.status) +
                 "); dropped: " + data);
  if (confirmed) upload_wait_ = kUploadWaitFirst;
  if (!confirmed && !refused_for_good && !server_away_) {
    // The queue goes again after a wait (5 s, doubling up to 5 min), or when the server next
    // answers something once the wait is over: a server that answers pings but fails uploads is
    // not hammered.
    server_away_ = true;
    upload_retry_at_ = engine().time().unscaledTime() + upload_wait_;
    engine().scheduler().After(this, upload_wait_, [this] { PumpUploads(); });
    upload_wait_ = std::min(upload_wait_ * 2, kUploadWaitLongest);
  }
  if (type == kScoreUpload) {
    if (!confirmed) {
      Log::Warning("Error - saveLevelScoreWWW: " + why);
    } else if (d.value("id", std::string()) == MeId()) {
      // The player's own line of that podium shows the new result without a new query.
      podium_manager_.addFriendScore(MeId(), number("world"), number("episode"), number("level"), number("score"),
                                     number("stars"), number("tries"), number("hits"));
    }
  } else if (type == kHighestUpload) {
    if (!confirmed) Log::Warning("Error - saveHighestLevelWWW: " + why);
  } else if (type == kBestPlayUpload) {
    if (!confirmed) Log::Warning("UserManager: the best play of level " + std::to_string(number("world") * 10000 +
                                 number("episode") * 100 + number("level")) + " was not uploaded: " + why);
  } else if (type == kBalanceUpload) {
    if (StoreManager* store = StoreManager::Instance()) {
      // The ledger hears of an upload's first failure; the queue's later tries that fail as well
      // tell it nothing new (its own pings say when the server answers again).
      if (confirmed)
        store->SaveBalanceResultOK(number("balance"), number("unlocked"));
      else if (failures_told_.insert(seq).second)
        store->SaveBalanceResultError(why);
      else
        Log::Info("UserManager: a queued balance upload failed again (" + why + "); it waits in the queue");
    }
    if (confirmed || refused_for_good) failures_told_.erase(seq);
  }
  // The next ones (a balance queued while this one was on its way, uploads beyond the few on
  // their way at once) go now.
  if (confirmed || refused_for_good) PumpUploads();
}

void UserManager::QueryBalance() {
  if (!CanSend()) return;
  std::string device = Clean(engine().System<Services>().deviceId());
  // Both ids go along, as in SaveBalance, and userId is again empty without a player.
  std::string body = JsonBody().Add("id", device).Add("userId", HasPlayer() ? Clean(MeId()) : std::string()).Text();
  Send(queryBalanceURL, body, [](UserManager&, const HttpResponse& r) {
    StoreManager* store = StoreManager::Instance();
    if (store == nullptr) return;
    if (!r.ok) {
      store->QueryBalanceResultError(r.error);
      return;
    }
    std::optional<nlohmann::json> answer = ParseObject(r.body);
    if (!answer) {
      // Garbage where a balance should be (a proxy's page, a broken server) is not a balance of
      // 0: taken as 0 it would replace the player's coins. It counts as a failed query.
      Log::Warning("UserManager: the answer of \"querybalance\" is not a JSON object");
      store->QueryBalanceResultError("the balance answer is not a JSON object");
      return;
    }
    store->QueryBalanceResultOK(intOrDefault(&*answer, "balance"), intOrDefault(&*answer, "unlocked"));
  });
}

void UserManager::Ping() {
  if (!CanSend()) return;
  Send(pingURL, std::nullopt, [](UserManager&, const HttpResponse& r) {
    StoreManager* store = StoreManager::Instance();
    if (store == nullptr) return;
    if (r.ok)
      store->PingOK();
    else
      store->PingError(r.error);
  });
}

// --- podiums ---------------------------------------------------------------------------------------

void UserManager::ShowPodium(int32_t world, int32_t episode, int32_t level) {
  world_podium_ = world;
  episode_podium_ = episode;
  level_podium_ = level;
  if (PodiumView* view = PodiumView::Get()) view->ShowPodiumPanel(world, episode, level);
  if (podium_manager_.IsLoaded(world, episode, level))
    podium_manager_.FillPodiumPanel(world, episode, level);
  else
    getFriendsScores(world, episode, level);
}

void UserManager::HidePodium() { podium_manager_.OnHidePodiumPanel(); }

void UserManager::PlayBestPlay(const std::string& friendId, int32_t world, int32_t episode, int32_t level,
                               BestPlayViewer::Mode mode) {
  if (!CanSendForPlayer()) return;
  const InterfaceLanguage lang = MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
  const auto tell = [](const std::string& message) {
    if (MenuManager* menus = MenuManager::Instance()) menus->ShowMsgBox(message, "Info");
  };
  std::string body = JsonBody()
                         .Add("id", Clean(MeId()))
                         .Add("friendId", Clean(friendId))
                         .Add("world", world)
                         .Add("episode", episode)
                         .Add("level", level)
                         .Text();
  const uint64_t session = session_;
  Send(queryBestPlayURL, body, [=](UserManager& u, const HttpResponse& r) {
    if (!u.SameSession(session, u.queryBestPlayURL)) return;
    std::optional<nlohmann::json> answer = r.ok ? ParseObject(r.body) : std::nullopt;
    std::optional<std::string> replay;
    if (answer && answer->contains("replay") && (*answer)["replay"].is_string())
      replay = Base64::Decode((*answer)["replay"].get_ref<const std::string&>());
    if (!replay) {
      Log::Warning("UserManager: the best play of " + friendId + " could not be downloaded: " +
                   (r.ok ? "the answer holds no replay" : r.error));
      tell(std::string(Localized(lang, "The replay could not be downloaded. Try again later.",
                                 "La rediffusion n'a pas pu être téléchargée. Réessayez plus tard.",
                                 "No se pudo descargar la repetición. Inténtalo más tarde.")));
      return;
    }
    BestPlayViewer* viewer = BestPlayViewer::Get();
    if (viewer == nullptr) return;
    auto it = u.friends_.find(friendId);
    const std::string who = it != u.friends_.end() ? it->second.Name() : friendId;
    if (MenuManager* menus = MenuManager::Instance(); menus && menus->IsShown("PodiumPanel")) menus->ClosePodiumPanel();
    std::string error;
    if (!viewer->PlayBestPlay(*replay, who, mode, error)) tell(error);
  });
}

void UserManager::OnWorldHasSelected(WorldItemWrapper*) {
  if (IsLoggedIn()) UpdateMainMenuHighestLevels();
}

void UserManager::OnEpisodeHasSelected(EpisodeItemWrapper*) {
  if (IsLoggedIn()) UpdateMainMenuHighestLevels();
}

void UserManager::UpdateMainMenuHighestLevels() {
  // Works on whatever the cache holds, so calling it with an empty cache clears the pictures, as
  // LogOut relies on.
  if (PodiumView* view = PodiumView::Get()) view->ShowHighestLevels(podium_manager_);
}

// --- social sign-in --------------------------------------------------------------------------------

void UserManager::SetSocialNetwork(std::unique_ptr<SocialNetwork> social, const std::string& graphBase) {
  social_ = std::move(social);
  if (!graphBase.empty()) graph_base_ = graphBase;
  // The flags describe waits on the former network. Left set, logon_in_progress_ would keep
  // logInInternal from opening a dialog on the new one.
  logon_in_progress_ = login_pending_ = sharing_app_pending_ = false;
}

void UserManager::OnSceneLoaded(const std::string&) {
  if (Instance() != this || !social_) return;
  // Initialization starts once the main scene is up. Without a pending request fbSetInit then does
  // nothing, so a restored token does not sign the player in by itself.
  if (engine().scenes().activeSceneName() == GameManager::kMainScene && !social_->IsInitialized())
    social_->Init([this] { fbSetInit(); }, [](bool) {});
}

// Takes up the request that had to wait for initialization. The flag is cleared before the call,
// because logInInternal and ShareApp set it again if the network is still not ready.
void UserManager::fbSetInit() {
  if (login_pending_) {
    login_pending_ = false;
    logInInternal();
  } else if (sharing_app_pending_) {
    sharing_app_pending_ = false;
    ShareApp();
  }
}

// The single way into a social sign-in. It may return early, to wait for initialization or for the
// dialog, and is carried on by fbSetInit or fbLoginCallback.
void UserManager::logInInternal() {
  if (!social_) {
    Log::Warning("UserManager: no social network is configured (setting social_graph_url); the login is cancelled");
    if (GameManager* game = GameManager::Instance()) game->LoginCanceled();
    return;
  }
  if (!social_->IsInitialized()) {
    login_pending_ = true;
    social_->Init([this] { fbSetInit(); }, [](bool) {});
    return;
  }
  // The flag keeps a second press from opening another dialog while the first is open.
  if (!social_->IsLoggedIn() && !logon_in_progress_) {
    logon_in_progress_ = true;
    social_->LogInWithReadPermissions(ReadPermissions(), [this](const SocialDialogResult& r) { fbLoginCallback(r); });
  }
  // The dialog answers later through fbLoginCallback, so a fresh sign-in leaves here.
  if (!social_->IsLoggedIn()) return;
  // A user the network already holds (restored at start-up, or signed in before).
  if (!HasPlayer() || direct_session_) {
    fbLoggedOn();
    return;
  }
  // The network's user is already the player: only the display is refreshed and the game is told
  // at once, without new requests for the profile or the friends.
  updateProfileToScreen();
  engine().scheduler().After(this, kHighestLevelsRefreshDelay, [this] { UpdateMainMenuHighestLevels(); });
  if (GameManager* game = GameManager::Instance()) game->LoginCompleted();
}

// Success is judged by IsLoggedIn, not by the result. Without a user, an error text means
// LoginError, and no text means the player closed or refused the dialog.
void UserManager::fbLoginCallback(const SocialDialogResult& result) {
  if (social_ && social_->IsLoggedIn()) {
    fbLoggedOn();
    engine().System<Services>().analytics().Record("SocialMediaConnect", {{"network", kNetwork}});
  } else if (GameManager* game = GameManager::Instance()) {
    if (!result.Error.empty())
      game->LoginError(result.Error);
    else
      game->LoginCanceled();
  }
  logon_in_progress_ = false;
}

// Ties a graph query to the session in which it was asked, so a chain of pages stops by itself
// when the player signs out or another signs in. The query text doubles as the name in the log.
void UserManager::Graph(const std::string& query, void (UserManager::*handler)(const SocialGraphResult&)) {
  if (!social_) return;
  uint64_t session = session_;
  social_->API(query, [this, session, handler, query](const SocialGraphResult& r) {
    if (!SameSession(session, query)) return;
    (this->*handler)(r);
  });
}

void UserManager::fbLoggedOn() {
  if (GameManager* game = GameManager::Instance()) game->LoginInProcess();
  ClearInvitableItems();
  invitable_friends_.clear();
  invitable_friends_loaded_ = invitable_request_pending_ = invitable_list_failed_ = false;
  direct_session_ = false;
  ClearSession();
  logon_in_progress_ = false;
  std::string id = social_->AccessTokenUserId();
  if (id.empty() || id == kNoPlayerId) {
    Log::Warning("UserManager: the social network reports no usable user id; signed out");
    LogOut();
    return;
  }
  FBFriend me;
  me.SetFbId(id, graph_base_);
  me.SetName(kNoPlayerId);
  me_id_ = me.Id();
  friends_.emplace(me.Id(), me);
  Graph("/me?fields=name,email", &UserManager::fbUserInfoAPICallback);
}

void UserManager::fbUserInfoAPICallback(const SocialGraphResult& r) {
  if (!r.Error.empty()) {
    // Without the profile the sign-in is undone as a whole, while a failed page of friends further
    // on only ends the paging.
    Log::Warning("UserManager: the profile could not be read: " + r.Error);
    LogOut();
    return;
  }
  std::optional<nlohmann::json> answer = ParseObject(r.RawResult);
  // An answer that is not an object gives null, and both fields then read as empty texts.
  const nlohmann::json* a = answer ? &*answer : nullptr;
  if (auto it = friends_.find(MeId()); it != friends_.end()) {
    it->second.SetEmail(stringOrDefault(a, "email"));
    it->second.SetName(stringOrDefault(a, "name"));
  }
  updateProfileToScreen();
  // Runs after the record has been updated, since the upload reads name and email from it.
  saveUserInfoWWW();
  Graph(Filled("/me/friends?fields=id,name&limit={0}&offset={1}", kFriendsPageSize, 0), &UserManager::fbFriendListAPICallback);
}

void UserManager::fbFriendListAPICallback(const SocialGraphResult& r) {
  if (!r.Error.empty()) {
    Log::Warning("UserManager: a page of the friend list failed: " + r.Error);
    getFriendsPicture();
    return;
  }
  std::optional<nlohmann::json> answer = ParseObject(r.RawResult);
  std::vector<FBFriend> page;
  if (answer && answer->contains("data") && (*answer)["data"].is_array()) {
    for (const nlohmann::json& item : (*answer)["data"]) {
      std::string id = stringOrDefault(&item, "id");
      if (id.empty() || friends_.contains(id)) continue;  // the player, a repeat, or no id at all
      FBFriend f(id, stringOrDefault(&item, "name"), graph_base_);
      friends_.emplace(id, f);
      page.push_back(std::move(f));
    }
    saveFriendsInfoWWW(page);
  }
  const nlohmann::json* paging = answer && answer->contains("paging") ? &(*answer)["paging"] : nullptr;
  std::string next = stringOrDefault(paging, "next");
  if (!next.empty()) {
    Graph(next, &UserManager::fbFriendListAPICallback);
    getFriendsPicture();
    return;
  }
  Graph("/me/apprequests", &UserManager::fbAppRequestsCallback);
  getHighestLevelsAfterFriendsPages();
  getFriendsPicture();
}

void UserManager::fbAppRequestsCallback(const SocialGraphResult& r) {
  if (!r.Error.empty()) {
    Log::Warning("FBGetAppRequestsCallback: " + r.Error);
    return;
  }
  std::optional<nlohmann::json> answer = ParseObject(r.RawResult);
  if (!answer || !answer->contains("data") || !(*answer)["data"].is_array()) return;
  // Every request addressed to the player goes, whatever its kind or data: none is acted upon.
  for (const nlohmann::json& item : (*answer)["data"]) {
    std::string id = stringOrDefault(&item, "id");
    // Sent straight to the network and not through Graph, as nothing is done with the answer.
    if (!id.empty()) social_->API("/" + id + "?method=delete", [](const SocialGraphResult&) {});
  }
}

// Announces the player's picture to the menus. A null in the event means the default picture; it
// is raised at once without an address and later when the download fails.
void UserManager::updateProfileToScreen() {
  const FBFriend* me = Me();
  std::string url = me ? me->PictureURL() : std::string();
  if (url.empty()) {
    // No picture to show: the menus fall back on the default player picture.
    if (auto it = friends_.find(MeId()); it != friends_.end()) it->second.SetPicture(nullptr);
    OnProfilePictureChangedEvent.Raise(nullptr);
    return;
  }
  uint64_t session = session_;
  Ref<UserManager> self(this);
  engine().System<Services>().http().GetImage(url, [self, session](HttpResponse r, std::optional<Image> image) {
    UserManager* u = self.get();
    if (u == nullptr || u->session_ != session) return;
    // The record is looked up again when the image arrives, instead of keeping a pointer into a
    // map that may have changed during the download.
    auto it = u->friends_.find(u->MeId());
    if (!image || it == u->friends_.end()) {
      Log::Warning("UserManager: the player's picture did not arrive: " + r.error);
      OnProfilePictureChangedEvent.Raise(nullptr);
      return;
    }
    it->second.SetPicture(TextureOf(*image));
    OnProfilePictureChangedEvent.Raise(it->second.Picture());
  });
}

void UserManager::FetchMissingPictures(FriendsMap UserManager::*map, void (UserManager::*after)()) {
  uint64_t session = session_;
  Ref<UserManager> self(this);
  for (auto& entry : this->*map) {
    const FBFriend& f = entry.second;
    if (f.PictureURL().empty() || f.Picture()) continue;
    // A copy of the key: clang 14 does not capture structured bindings in lambdas.
    const std::string id = entry.first;
    engine().System<Services>().http().GetImage(f.PictureURL(), [self, session, id, map, after](HttpResponse r, std::optional<Image> image) {
      UserManager* u = self.get();
      if (u == nullptr || u->session_ != session) return;
      auto it = (u->*map).find(id);
      if (it == (u->*map).end()) return;
      if (image)
        it->second.SetPicture(TextureOf(*image));
      else
        Log::Info("UserManager: no picture for " + id + " (" + r.error + "); the default one is shown");
      if (after) (u->*after)();
    });
  }
}

void UserManager::getFriendsPicture() { FetchMissingPictures(&UserManager::friends_, nullptr); }

// --- invitations and sharing -------------------------------------------------------------------------

void UserManager::ShowInvitableFriends() {
  // Asked again each time until a list has arrived: a failed one (a 429, no network) is not final.
  if (!invitable_friends_loaded_ && !invitable_request_pending_ && IsFBLoggedIn()) {
    invitable_request_pending_ = true;
    Graph(Filled("/me/invitable_friends?fields=id,name,picture.width(64).height(64)&limit={0}&offset={1}", kInvitablePageSize, 0),
          &UserManager::invitableFriendsCallback);
  }
  if (MenuManager* menus = MenuManager::Instance()) menus->ShowInvitableFriendsPanel();
  showing_invitable_friends_ = true;
  ShowInvitableListState();
}

void UserManager::ShowInvitableListState() {
  GameObject* text = engine().System<UiSystem>().FindElement("InvitableLoadingText");
  GameObject* retry = engine().System<UiSystem>().FindElement("InvitableRetryButton");
  const InterfaceLanguage lang = MenuManager::Instance() ? MenuManager::Instance()->Language() : InterfaceLanguage::English;
  std::string_view message;
  bool offer_retry = false;
  if (invitable_request_pending_) {
    message = Localized(lang, "Loading...", "Chargement...", "Cargando...");
  } else if (invitable_list_failed_) {
    message = Localized(lang, "The list of friends could not be loaded.", "La liste des amis n'a pas pu être chargée.",
                        "No se pudo cargar la lista de amigos.");
    offer_retry = true;
  } else if (invitable_friends_loaded_ && invitable_friends_.empty()) {
    message = Localized(lang, "No friends to invite yet.", "Aucun ami à inviter pour l'instant.",
                        "Todavía no hay amigos para invitar.");
  } else if (!InvitableItems().empty()) {
    message = {};  // the list is there
  } else {
    message = Localized(lang, "Loading...", "Chargement...", "Cargando...");  // the pictures are on their way
  }
  if (text != nullptr) {
    text->SetActive(!message.empty());
    if (Text* t = text->GetComponent<Text>(); t && !message.empty()) t->SetText(std::string(message));
  }
  if (retry != nullptr) retry->SetActive(offer_retry);
}

void UserManager::HideInvitableFriends() { showing_invitable_friends_ = false; }

void UserManager::invitableFriendsCallback(const SocialGraphResult& r) {
  if (r.Error.empty()) {
    std::optional<nlohmann::json> answer = ParseObject(r.RawResult);
    if (answer && answer->contains("data") && (*answer)["data"].is_array()) {
      for (const nlohmann::json& item : (*answer)["data"]) {
        if (!item.is_object() || !item.contains("picture") || !item["picture"].is_object() ||
            !item["picture"].contains("data") || !item["picture"]["data"].is_object())
          continue;
        std::string id = stringOrDefault(&item, "id");
        if (id.empty() || invitable_friends_.contains(id)) continue;
        FBFriend f(id, stringOrDefault(&item, "name"), graph_base_);
        f.SetPictureURL(stringOrDefault(&item["picture"]["data"], "url"));
        invitable_friends_.emplace(id, std::move(f));
      }
    }
    const nlohmann::json* paging = answer && answer->contains("paging") ? &(*answer)["paging"] : nullptr;
    if (std::string next = stringOrDefault(paging, "next"); !next.empty()) {
      Graph(next, &UserManager::invitableFriendsCallback);
      return;
    }
  } else {
    // The friends of the pages before stay; the list counts as not loaded, so that opening the
    // panel again, or its retry button, asks for it once more.
    Log::Warning("UserManager: a page of the invitable friends failed: " + r.Error);
    invitable_request_pending_ = false;
    invitable_list_failed_ = invitable_friends_.empty();
    if (!invitable_list_failed_) invitable_friends_loaded_ = true;
    if (showing_invitable_friends_) ShowInvitableListState();
    if (invitable_friends_loaded_) getInvitableFriendsPicture();
    return;
  }
  invitable_request_pending_ = false;
  invitable_list_failed_ = false;
  invitable_friends_loaded_ = true;
  if (showing_invitable_friends_) ShowInvitableListState();
  getInvitableFriendsPicture();
}

void UserManager::getInvitableFriendsPicture() {
  // Each picture that arrives refills the open panel.
  FetchMissingPictures(&UserManager::invitable_friends_, &UserManager::RefillInvitablePanel);
}

void UserManager::RefillInvitablePanel() {
  if (showing_invitable_friends_) fillInvitableFriendsPanel();
}

// Reads the items from the scene each time and keeps no list of its own. Hidden items are
// included, which the search needs to show them again; items marked for destruction are not.
std::vector<InvitableFriendItemWrapper*> UserManager::InvitableItems() const {
  std::vector<InvitableFriendItemWrapper*> items;
  GameObject* container = engine().Find("InvitableFriendsPanelContainer");
  if (container == nullptr) return items;
  for (Transform* child : container->transform().children())
    if (auto* item = child->gameObject().GetComponent<InvitableFriendItemWrapper>(); item && !child->gameObject().IsDestroying())
      items.push_back(item);
  return items;
}

void UserManager::ClearInvitableItems() {
  // The items point at the records of the invitable map: they go with it.
  for (InvitableFriendItemWrapper* item : InvitableItems()) {
    // The pointer is cut before Destroy, because the object can stay in the scene for a while,
    // marked as destroying, after its record has gone.
    item->SetupFriend(nullptr);
    engine().Destroy(&item->gameObject());
  }
}

void UserManager::fillInvitableFriendsPanel() {
  if (MenuManager::Instance() == nullptr) return;
  std::vector<InvitableFriendItemWrapper*> items = InvitableItems();
  if (!items.empty()) {
    for (InvitableFriendItemWrapper* item : items) item->UpdateFriend();
    return;
  }
  GameObject* container = engine().Find("InvitableFriendsPanelContainer");
  if (container == nullptr) {
    Log::Warning("UserManager: no InvitableFriendsPanelContainer for the invitable friends");
    return;
  }
  for (auto& [id, f] : invitable_friends_) {
    GameObject* item = engine().System<PrefabLibrary>().Instantiate(kInvitableItemPrefab, &container->transform());
    if (item == nullptr) break;
    item->SetName("InvitableFriend" + id);
    if (auto* wrapper = item->GetComponent<InvitableFriendItemWrapper>()) wrapper->SetupFriend(&f);
  }
  StackInvitableItems();
  ShowInvitableListState();
}

// Shares the podium's stacking, which skips hidden items. Three visible items of height 88 with
// spacing 6 make the container 3 * 94 + 6 = 288 tall.
void UserManager::StackInvitableItems() {
  GameObject* container = engine().Find("InvitableFriendsPanelContainer");
  RectTransform* rect = container ? container->GetComponent<RectTransform>() : nullptr;
  if (rect == nullptr) return;
  std::vector<GameObject*> lines;
  for (InvitableFriendItemWrapper* item : InvitableItems()) lines.push_back(&item->gameObject());
  PodiumPanel::StackLines(*rect, lines, kInvitableLineHeight, kInvitableLineSpacing);
}

void UserManager::InvitableFriendsSelectAll(bool value) {
  // Sets the toggles of hidden items too, so it reaches beyond the current search result.
  for (InvitableFriendItemWrapper* item : InvitableItems())
    if (Toggle* toggle = item->FriendToggle()) toggle->SetIsOn(value);
}

void UserManager::InvitableFriendsSearch(const std::string& search) {
  // Unicode case folding without the accents: "élodie" and "elodie" find "Élodie Martín" as "ban"
  // finds "Banana".
  const std::string needle = CaseFold::SearchKey(search);
  for (InvitableFriendItemWrapper* item : InvitableItems()) {
    bool match = item->Friend() && CaseFold::SearchKey(item->Friend()->Name()).find(needle) != std::string::npos;
    if (Toggle* toggle = item->FriendToggle()) toggle->SetIsOn(match && !needle.empty());
    item->gameObject().SetActive(match);
  }
  StackInvitableItems();  // the matches close up at the top of the list
}

void UserManager::Invites() {
  if (!IsFBLoggedIn() || MenuManager::Instance() == nullptr) return;
  std::vector<std::string> to;
  for (InvitableFriendItemWrapper* item : InvitableItems())
    if (item->Friend() && item->FriendToggle() && item->FriendToggle()->isOn()) to.push_back(item->Friend()->fbId());
  social_->AppRequest("Come with me and play this amazing game!", to, {}, {}, 0, R"({"type":"invitation"})", "Vendrix is funny!",
                      [this](const SocialDialogResult& r) {
                        if (!r.Error.empty()) {
                          Log::Warning("invitesRequestCallback error: " + r.Error);
                          return;
                        }
                        if (r.Cancelled) return;
                        int num = 0;
                        if (r.ResultDictionary && r.ResultDictionary->contains("to") && (*r.ResultDictionary)["to"].is_array())
                          num = static_cast<int>((*r.ResultDictionary)["to"].size());
                        engine().System<Services>().analytics().Record("SocialMediaInvitation", {{"network", kNetwork}, {"num", num}});
                        if (GameManager* game = GameManager::Instance()) game->InviteFriendsCompleted();
                        // The invitation went from the browser: the game says so.
                        if (MenuManager* menus = MenuManager::Instance()) menus->ShowInvitationsSent(num);
                      });
}

void UserManager::ShareApp() {
  if (!social_) {
    Log::Warning("UserManager: no social network is configured; nothing is shared");
    return;
  }
  // Sharing needs an initialized network but no signed-in user. The request is remembered, and
  // fbSetInit repeats it when initialization is done.
  if (!social_->IsInitialized()) {
    sharing_app_pending_ = true;
    social_->Init([this] { fbSetInit(); }, [](bool) {});
    return;
  }
  GameManager* game = GameManager::Instance();
  // Null without a game manager or when no level is found; the general title and description are
  // then used.
  LevelItem* first = game ? game->WorldsList().GetFirstAvailableLevel() : nullptr;
  std::string title = "Vendrix rocks!", description = "This is a simple and great game!";
  if (first != nullptr && first->UniqueNum() >= 10102) {
    title = "Look my Vendrix greatness!";
    description = "I just completed " + first->Title() + " levels!";
  }
  const Settings& settings = Settings::Current();
  social_->ShareLink(settings.social_page_url, title, description, settings.share_picture_url, [this](const SocialDialogResult& r) {
    if (!r.Error.empty()) {
      Log::Warning(r.Error);
      return;
    }
    if (r.Cancelled) return;
    engine().System<Services>().analytics().Record("SocialMediaShared", {{"network", kNetwork}, {"type", "application"}});
    if (GameManager* game = GameManager::Instance()) game->ShareAppCompleted();
  });
}

// --- answer readers --------------------------------------------------------------------------------

std::string UserManager::stringOrDefault(const nlohmann::json* object, std::string_view key) {
  // Reads any kind of value as text, so ids may come as strings or as numbers: "42" and 42 both
  // give 42 as text. A missing key, a null value or something that is not an object gives an empty
  // text.
  if (object == nullptr || !object->is_object()) return {};
  auto it = object->find(key);
  if (it == object->end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// Accepts a number or a string holding one, and only if the whole text is an int32: 12 and "12"
// give 12, "-3" gives -3, while 12.5, "12a" and 3000000000 give 0. Callers cannot tell such a 0
// from a real one.
int32_t UserManager::intOrDefault(const nlohmann::json* object, std::string_view key) {
  std::string text = stringOrDefault(object, key);
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return 0;
  return value;
}

}  // namespace vx
