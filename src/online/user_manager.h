#pragma once
// The online-services manager: the game-server client (signed uploads, paged queries, the coin
// ledger's ping and balance requests), the signed-in player and friends, and the podium cache.
// Sections: registration, session, social sign-in, game-server requests, podiums, invitations and
// sharing, answer readers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/progress_server.h"
#include "flow/best_play_viewer.h"
#include "flow/store_server.h"
#include "flow/user_session.h"
#include "menus/level_menus_social.h"
#include "online/fb_friend.h"
#include "online/podium_manager.h"
#include "online/upload_queue.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/single_instance.h"

namespace vx {

struct HttpResponse;
class SocialNetwork;
struct SocialGraphResult;
struct SocialDialogResult;
class Texture;
class PodiumView;

/// The single online-services manager of the main scene; survives every scene change. It is the
/// flow's UserSession, the catalogue's ProgressServer, the coin ledger's StoreServer and the level
/// menus' social side.
class UserManager : public Component,
                    public SingleInstance<UserManager>,
                    public UserSession,
                    public ProgressServer,
                    public StoreServer,
                    public LevelMenusSocial {
 public:
  static constexpr std::string_view kTypeName = "UserManager";
  /// The player id reported while nobody is signed in.
  static constexpr std::string_view kNoPlayerId = "me";
  /// Bytes of the request signing key.
  static constexpr size_t kSecretSize = 19;
  /// Delay between the last page of friends' highest levels and the menus' refresh.
  static constexpr double kHighestLevelsRefreshDelay = 1.0;
  /// A request the server refuses with "too many requests" (HTTP 429) is sent again this many
  /// times, after 1, 2, 3 × kBusyWait seconds, before it counts as failed.
  static constexpr int kBusyRetries = 3;
  static constexpr double kBusyWait = 1.0;
  /// Friends asked for in one page of the friend list and of the invitable list.
  static constexpr int kFriendsPageSize = 100;
  static constexpr int kInvitablePageSize = 100;
  /// The read permissions of the sign-in.
  static const std::vector<std::string>& ReadPermissions();

  // Endpoint names under the base URL.
  const std::string saveUserInfoURL = "saveuserinfo";
  const std::string saveFriendsInfoURL = "savefriendsinfo";
  const std::string saveLevelScoreURL = "savelevelscoreinfo";
  const std::string saveHighestLevelURL = "savehighestlevel";
  const std::string queryMyHLevelURL = "querymyhl";
  const std::string queryFriendsHLevelsURL = "queryfriendshl";
  const std::string queryMyScoreURL = "querymyscore";
  const std::string queryFriendsScoresURL = "queryfriendsscores";
  const std::string saveBalanceURL = "savebalance";
  const std::string queryBalanceURL = "querybalance";
  const std::string saveBestPlayURL = "savebestplay";
  const std::string queryBestPlayURL = "querybestplay";
  const std::string pingURL = "ping";

  UserManager();
  ~UserManager() override;

  void Awake() override;
  /// Points the podium cache at the scene's podium panel.
  void Start() override;
  void OnDestroy() override;
  /// Drives the social network's own waits (the browser's answer).
  void Update() override;

  // --- session (UserSession) -------------------------------------------------------------------
  void SetSecret(const std::string& secret) override;
  std::string BaseUrl() const override { return base_url_; }
  void SetBaseUrl(const std::string& url) override;
  /// The social network reports a signed-in user (or a player was set with LogInAs).
  bool IsLoggedIn() const override;
  /// Signs out: the social network logged out, friends, invitable friends, podium cache and `me`
  /// dropped, the picture event raised with none, menus refreshed, LogoutCompleted.
  void LogOut() override;
  /// Starts signing in (the menu's "loginFB"); LogIn does the same.
  void LogInWithFB() override;
  void LogIn() { logInInternal(); }
  bool CanSignIn() const override { return social_ != nullptr; }
  std::string PlayerName() const override;
  void HidePodium() override;
  /// Downloads the best play of `friendId` (a friend, or the player) of the level and plays it
  /// (BestPlayViewer): watched, or raced. A failed download or a replay this build cannot play
  /// is told to the player in a message.
  void PlayBestPlay(const std::string& friendId, int32_t world, int32_t episode, int32_t level, BestPlayViewer::Mode mode);
  /// Queues the play's upload; it is sent once no upload of that level's result waits before it
  /// (the server takes a play only for the result it holds).
  void SaveBestPlay(int world, int episode, int level, int score, int stars, int format,
                    const std::string& replay) override;

  /// The signed-in player's id, or "me".
  std::string MeId() const;
  /// The signed-in player's record, or null.
  const FBFriend* Me() const;
  /// The signed-in player and every friend, by id.
  const FriendsMap& Friends() const { return friends_; }
  /// Sets the signed-in player and friends directly (no request is sent): the cache is emptied,
  /// friends with an empty id or met twice are skipped. For tests and the console, until the
  /// social sign-in exists.
  void SetSignedInUser(const FBFriend& me, const std::vector<FBFriend>& friends);
  /// SetSignedInUser, then the end of a sign-in: profile and friends uploaded, the highest levels
  /// fetched; the "querymyhl" answer completes the sign-in (GameManager::LoginCompleted).
  void LogInAs(const FBFriend& me, const std::vector<FBFriend>& friends);

  // --- social sign-in ----------------------------------------------------------------------------
  /// Replaces the social network (tests; the main scene's instance makes the desktop one from the
  /// settings), with the graph address of its pictures when given. Null: no social sign-in.
  void SetSocialNetwork(std::unique_ptr<SocialNetwork> social, const std::string& graphBase = {});
  SocialNetwork* Social() const { return social_.get(); }
  bool logonInProgress() const { return logon_in_progress_; }
  bool loginPending() const { return login_pending_; }
  const FriendsMap& InvitableFriends() const { return invitable_friends_; }
  bool invitableFriendsLoaded() const { return invitable_friends_loaded_; }
  /// The graph address the friends' picture addresses start with.
  const std::string& GraphBase() const { return graph_base_; }

  // --- game-server requests --------------------------------------------------------------------
  // Each starts one request and returns at once; outcomes go to the receivers of the flow, the
  // catalogue and the podium cache. Nothing is sent while the base URL is empty; the player's
  // requests are not sent while nobody is signed in.
  void SaveLevelScore(const LevelItem& level) override;
  void SaveHighestLevel(const LevelItem& level, float delayed) override;
  void GetMyScore(int world, int episode, int level) override;
  SimpleLevelItem GetMyLatestLevel() const override;
  void SaveBalance(int32_t balance, int32_t lastUnlockedLevel) override;
  void QueryBalance() override;
  void Ping() override;
  void saveUserInfoWWW();
  void saveFriendsInfoWWW(const std::vector<FBFriend>& friendsToSend);
  /// The player's own result and the friends' results (paged) for a podium, side by side.
  void getFriendsScores(int32_t world, int32_t episode, int32_t level);
  /// The player's highest level and the friends' (paged), side by side.
  void getHighestLevels();

  /// HMAC-SHA256 of the text's UTF-8 bytes under the signing key, as 64 lower-case hex digits.
  std::string computeHash(std::string_view text) const;
  /// "[" + each friend's {"id","name"} object, separated by "," + "]".
  static std::string serializeFriends(const std::vector<FBFriend>& friends);

  std::optional<std::pair<int32_t, int32_t>> PendingBalanceUpload() const override;
  /// The uploads waiting for the server's confirmation (in the data folder; docs/online.md).
  const UploadQueue& uploadQueue() const { return *queue_; }

  /// Requests sent since creation, by endpoint name (the console's "server").
  const std::map<std::string, int, std::less<>>& SentRequests() const { return sent_; }
  int SentRequestCount() const;

  // --- podiums (LevelMenusSocial) ----------------------------------------------------------------
  void ShowPodium(int32_t world, int32_t episode, int32_t level) override;
  void OnWorldHasSelected(WorldItemWrapper* world) override;
  void OnEpisodeHasSelected(EpisodeItemWrapper* episode) override;
  /// Refreshes the friends' pictures on the level-selection buttons shown.
  void UpdateMainMenuHighestLevels();
  PodiumManager& podiumManager() { return podium_manager_; }
  int32_t worldPodium() const { return world_podium_; }
  int32_t episodePodium() const { return episode_podium_; }
  int32_t levelPodium() const { return level_podium_; }

  // --- invitations and sharing ------------------------------------------------------------------
  void ShowInvitableFriends() override;
  void HideInvitableFriends() override;
  void InvitableFriendsSelectAll(bool value) override;
  void InvitableFriendsSearch(const std::string& search) override;
  void InviteSelectedFriends() override { Invites(); }
  /// Sends the game's app request to the friends whose toggle is on.
  void Invites();
  void ShareApp() override;

  // --- answer readers ----------------------------------------------------------------------------
  /// The value's text (a number's digits, a string itself); empty when the object is absent, is
  /// not an object, lacks the key, or holds null there.
  static std::string stringOrDefault(const nlohmann::json* object, std::string_view key);
  /// That text as a 32-bit signed decimal integer; 0 when empty or not such an integer.
  static int32_t intOrDefault(const nlohmann::json* object, std::string_view key);

 private:
  using Handler = std::function<void(UserManager&, const HttpResponse&)>;
  void Send(const std::string& endpoint, const std::optional<std::string>& body, Handler handler);
  void SendAttempt(const std::string& url, const std::string& endpoint, const std::optional<std::string>& body,
                   std::shared_ptr<Handler> handler, int attempt);
  bool CanSend() const { return !base_url_.empty(); }
  bool CanSendForPlayer() const { return CanSend() && HasPlayer(); }
  /// True when the answer belongs to the session that is still signed in (else dropped).
  bool SameSession(uint64_t session, std::string_view endpoint) const;
  void ClearSession();
  void saveHighestLevelNow(SimpleLevelItem level);
  void SendFriendsPage(const std::string& friends_text);
  /// The end of a sign-in: getHighestLevels once every friends page of the session is answered.
  void getHighestLevelsAfterFriendsPages();
  // The upload queue: every score, highest level and balance upload goes through it.
  void Enqueue(std::string_view type, std::string key, const nlohmann::json& data);
  /// Sends each queued upload not yet on its way (a balance only when none is), unless the last
  /// one failed and the server has not answered anything since.
  void PumpUploads();
  void SendQueued(const QueuedUpload& upload);
  void QueuedUploadAnswered(std::uint64_t seq, const std::string& type, const std::string& data, const HttpResponse& r);
  void queryMyScore(int32_t world, int32_t episode, int32_t level, bool forPodium);
  void queryFriendsScores(int32_t world, int32_t episode, int32_t level, int32_t offset);
  void queryMyHighestLevel();
  void queryFriendsHighestLevels(int32_t offset);
  bool HasPlayer() const { return me_id_.has_value() && *me_id_ != kNoPlayerId; }
  bool IsFBLoggedIn() const;
  void OnSceneLoaded(const std::string& scene);
  void fbSetInit();
  void logInInternal();
  void fbLoginCallback(const SocialDialogResult& result);
  void fbLoggedOn();
  void fbUserInfoAPICallback(const SocialGraphResult& result);
  void fbFriendListAPICallback(const SocialGraphResult& result);
  void fbAppRequestsCallback(const SocialGraphResult& result);
  void invitableFriendsCallback(const SocialGraphResult& result);
  void updateProfileToScreen();
  void getFriendsPicture();
  void getInvitableFriendsPicture();
  void RefillInvitablePanel();
  /// Downloads the pictures the records of `map` lack; `after` runs as each download ends.
  void FetchMissingPictures(FriendsMap UserManager::*map, void (UserManager::*after)());
  void fillInvitableFriendsPanel();
  /// The panel's line over the list: loading, failed (with its retry button), none to invite.
  void ShowInvitableListState();
  void ClearInvitableItems();
  void StackInvitableItems();
  std::vector<class InvitableFriendItemWrapper*> InvitableItems() const;
  /// The graph request, with its answer handed to `handler` while this session lasts.
  void Graph(const std::string& query, void (UserManager::*handler)(const SocialGraphResult&));

  std::string base_url_;
  std::string secret_;
  FriendsMap friends_;
  std::optional<std::string> me_id_;
  uint64_t session_ = 0;  // grows at every sign-in and sign-out
  PodiumManager podium_manager_;
  int32_t world_podium_ = 0;
  int32_t episode_podium_ = 0;
  int32_t level_podium_ = 0;
  std::map<std::string, int, std::less<>> sent_;
  std::unique_ptr<UploadQueue> queue_;
  bool user_info_pending_ = false;                  // "saveuserinfo" of this session not answered yet
  std::vector<std::string> friend_pages_waiting_;  // friends texts sent once it is
  int friend_pages_in_flight_ = 0;                 // "savefriendsinfo" of this session not answered yet
  bool highest_levels_waiting_ = false;            // the sign-in's end waits for those pages
  std::map<std::uint64_t, std::string> uploads_in_flight_;  // seq -> type (the entry may have been replaced since)
  bool server_away_ = false;      // an upload failed: the queue waits until upload_retry_at_
  double upload_retry_at_ = 0;    // unscaled time
  double upload_wait_ = 5.0;      // the next wait after a failure
  std::set<std::uint64_t> failures_told_;  // queued balances whose failure the ledger heard of

  std::unique_ptr<SocialNetwork> social_;
  PodiumView* podium_view_ = nullptr;  // the scene's panel, when this manager registered it
  std::string graph_base_ = std::string(FBFriend::kGraphBase);
  bool direct_session_ = false;  // a player set with LogInAs, without the social network
  bool logon_in_progress_ = false;
  bool login_pending_ = false;
  bool sharing_app_pending_ = false;
  FriendsMap invitable_friends_;
  bool invitable_friends_loaded_ = false;
  bool invitable_request_pending_ = false;  // a page of the list is on its way
  bool invitable_list_failed_ = false;      // the last try brought nothing: the panel offers another
  bool showing_invitable_friends_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace vx
