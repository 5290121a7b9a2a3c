#pragma once
#include <memory>
#include <string>

#include "platform/core/event_list.h"

namespace vx {

class Texture;

/// What the game flow and the menus need of the user manager (social sign-in and game-server
/// client). The user manager registers itself with UserSession::Set while it exists; every call
/// is skipped while none is registered.
class UserSession {
 public:
  virtual ~UserSession() = default;

  /// The signed-in player's picture changed (none: nobody signed in, or no picture yet). The user
  /// manager raises it; the menus show it on their sign-in, main and pause screens.
  static inline EventList<std::shared_ptr<Texture>> OnProfilePictureChangedEvent;

  /// The registered user manager, or null.
  static UserSession* Get() { return current_; }
  static void Set(UserSession* session) { current_ = session; }

  /// The signing key of the game-server requests.
  virtual void SetSecret(const std::string& secret) = 0;
  /// The game server's base URL (ends with "/"); empty until the start-up sets it.
  virtual std::string BaseUrl() const = 0;
  virtual void SetBaseUrl(const std::string& url) = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogOut() = 0;
  virtual void LogInWithFB() = 0;
  /// Whether this build can sign in at all (the menus say so when it cannot).
  virtual bool CanSignIn() const { return true; }
  /// The podium panel was hidden.
  virtual void HidePodium() = 0;
  /// The invitable-friends panel was hidden.
  virtual void HideInvitableFriends() = 0;
  virtual void InvitableFriendsSelectAll(bool value) = 0;
  virtual void InvitableFriendsSearch(const std::string& search) = 0;
  /// The invitable-friends panel's invite button (the selected friends get the game's request).
  virtual void InviteSelectedFriends() {}
  /// Opens the invitable-friends panel, loading the list the first time.
  virtual void ShowInvitableFriends() {}
  /// Shares a link to the game through the social network.
  virtual void ShareApp() {}
  /// The signed-in player's name (empty when nobody is signed in).
  virtual std::string PlayerName() const { return {}; }
  /// A won level's play became the player's best of that level: its replay file (`replay`, of
  /// replay format `format`) goes up to the game server after the level's result, so that
  /// friends can watch and race it (queued like the results; skipped while nobody is signed in).
  virtual void SaveBestPlay(int /*world*/, int /*episode*/, int /*level*/, int /*score*/, int /*stars*/,
                            int /*format*/, const std::string& /*replay*/) {}

 private:
  static inline UserSession* current_ = nullptr;
};

}  // namespace vx
