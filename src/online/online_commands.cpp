/*
 * Gives the console four commands for the online side of the game: server, signin, social and
 * signout. Each handler checks its arguments and looks up the user manager, fails with a message
 * when either is missing or wrong, and otherwise passes the work to UserManager. The usual reply
 * is a JSON snapshot read right after that call, so work the call merely started can still show as
 * pending. A provider sign-in takes two steps: social login first, then social complete or social
 * deny to answer the page that is waiting.
 */
#include "online/online_commands.h"

#include <nlohmann/json.hpp>

#include "online/desktop_social_network.h"
#include "online/user_manager.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"

namespace vx {
namespace {

// The uploads waiting for the server's confirmation, by kind.
nlohmann::json QueuedUploads(const UserManager& users) {
  // Starts as an object, not as null: value() below throws on null, and an empty queue is reported
  // as {}.
  nlohmann::json queued = nlohmann::json::object();
  // The right side is evaluated first, so value() still finds no entry for a new type and yields
  // 0; operator[] then creates it. Two entries of one type and one of another give counts of 2 and
  // 1.
  for (const QueuedUpload& u : users.uploadQueue().Entries()) queued[u.type] = queued.value(u.type, 0) + 1;
  return queued;
}

// The reply of server, signin and signout. It only reads, so a script can call it repeatedly to
// watch the request counts and the queue change.
nlohmann::json Status(const UserManager& users) {
  nlohmann::json sent = nlohmann::json::object();
  for (const auto& [endpoint, count] : users.SentRequests()) sent[endpoint] = count;
  // Both arms of "me" are wrapped as json because the conditional needs one common type; signed
  // out, the key stays present with the value null.
  return {{"base_url", users.BaseUrl()},
          {"signed_in", users.IsLoggedIn()},
          {"me", users.IsLoggedIn() ? nlohmann::json(users.MeId()) : nlohmann::json(nullptr)},
          {"friends", users.Friends().size()},
          {"sent", sent},
          {"sent_total", users.SentRequestCount()},
          {"queued", QueuedUploads(users)}};
}

// The reply of social. The users parameter is not const because FindAll, which counts the lines of
// the current podium, is not a const method.
nlohmann::json SocialStatus(UserManager& users) {
  SocialNetwork* social = users.Social();
  // Null when there is no network or when it is of another kind; pending_dialog is then reported
  // as null.
  auto* desktop = dynamic_cast<DesktopSocialNetwork*>(social);
  PodiumManager& podiums = users.podiumManager();
  nlohmann::json pictures = 0;
  int with_picture = 0;
  for (const auto& [id, f] : users.Friends()) with_picture += f.Picture() ? 1 : 0;
  pictures = with_picture;
  // The checks run left to right: the network is asked whether it is logged in only once it exists
  // and is initialized. The three podium numbers under "current" become a JSON array, since they
  // are not key and value pairs.
  return {{"configured", social != nullptr},
          {"initialized", social && social->IsInitialized()},
          {"network_logged_in", social && social->IsInitialized() && social->IsLoggedIn()},
          {"signed_in", users.IsLoggedIn()},
          {"logon_in_progress", users.logonInProgress()},
          {"me", users.Me() ? nlohmann::json{{"id", users.MeId()}, {"name", users.Me()->Name()}, {"email", users.Me()->Email()},
                                             {"picture", users.Me()->Picture() != nullptr}}
                            : nlohmann::json(nullptr)},
          {"friends", users.Friends().size()},
          {"friends_with_picture", pictures},
          {"invitable", users.InvitableFriends().size()},
          {"invitable_loaded", users.invitableFriendsLoaded()},
          {"podium", {{"current", {users.worldPodium(), users.episodePodium(), users.levelPodium()}},
                      {"loaded", podiums.loadedScores().size()},
                      {"lines", podiums.podium().FindAll(users.worldPodium(), users.episodePodium(), users.levelPodium()).size()},
                      {"highest_levels", podiums.HighestLevelList().size()}}},
          {"pending_dialog", desktop && !desktop->PendingDialogUrl().empty() ? nlohmann::json(desktop->PendingDialogUrl())
                                                                               : nlohmann::json(nullptr)}};
}

// Answers the provider's sign-in page as its form would, for scripts without a browser: the same
// POST to the same page, whose redirect brings the answer to the game's loopback port.
Console::Reply CompleteSignIn(UserManager& users, const std::string& account, bool allow) {
  // The cast also covers a missing network: a null pointer stays null and takes the same failure
  // as an empty dialog address.
  auto* desktop = dynamic_cast<DesktopSocialNetwork*>(users.Social());
  if (desktop == nullptr || desktop->PendingDialogUrl().empty())
    return Console::Fail("social complete: no sign-in page is waiting (social login first)");
  const std::string& url = desktop->PendingDialogUrl();
  // Splits the waiting address at the question mark: ".../oauth?x=1" gives the page ".../oauth"
  // and the form "x=1&action=allow&account=...". The dialog's own parameters are sent back
  // unchanged ahead of the answer.
  size_t q = url.find('?');
  std::string page = url.substr(0, q);
  // Other dialogs can be the one waiting, and an allow or deny must not be posted to them.
  if (!page.ends_with("/oauth")) return Console::Fail("social complete: the dialog waiting is not the sign-in");
  std::string form = url.substr(q + 1) + "&action=" + (allow ? "allow" : "deny") + "&account=" +
                     DesktopSocialNetwork::Query({{"a", account}}).substr(3);
  // The page's answer reaches the callback, not the console: the Ok below only says that the form
  // was handed to the HTTP client, and a failure appears in the log. The callback captures
  // nothing, so it does not depend on this call's locals.
  users.engine().System<Services>().http().Post(page, form, "Content-Type: application/x-www-form-urlencoded",
                                                [](HttpResponse r) {
                                                  if (!r.ok) Log::Warning("social complete: the sign-in page answered " + r.error);
                                                });
  return Console::Ok({{"page", page}, {"account", account}, {"allow", allow}});
}

}  // namespace

// The handlers capture nothing and ask for the user manager on each run. They can therefore be
// registered before the main scene exists, and they never hold a pointer from an earlier scene.
void OnlineCommands::Register(ConsoleContext& context) {
  context.console.Register("server", "", [](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: server");
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("server: no user manager yet (the main scene is not loaded)");
    return Console::Ok(Status(*users));
  });
  context.console.Register("signin", "ID NAME [FRIEND_ID FRIEND_NAME]...", [](const Console::Args& args) {
    // The arguments are pairs, the player's first, so an odd count is refused: 2 is a player
    // alone, 4 a player with one friend, 3 an error.
    if (args.size() < 2 || args.size() % 2 != 0 || args[0].empty() || args[0] == UserManager::kNoPlayerId)
      return Console::Fail("usage: signin ID NAME [FRIEND_ID FRIEND_NAME]... (ids not empty and not \"me\")");
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("signin: no user manager yet (the main scene is not loaded)");
    std::vector<FBFriend> friends;
    for (size_t i = 2; i + 1 < args.size(); i += 2) friends.emplace_back(args[i], args[i + 1]);
    users->LogInAs(FBFriend(args[0], args[1]), friends);
    return Console::Ok(Status(*users));
  });
  context.console.Register("social", "[login | logout | complete ACCOUNT | deny | podium W E L | invite | share]",
                           [](const Console::Args& args) {
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("social: no user manager yet (the main scene is not loaded)");
    const std::string verb = args.empty() ? "" : args[0];
    // Only a bare "social" gets here; an empty text given as an argument counts as one argument
    // and ends at the usage message.
    if (verb.empty() && args.size() == 0) return Console::Ok(SocialStatus(*users));
    // Each verb is matched together with its argument count, so a surplus or missing word falls
    // through to the usage message. complete and deny return their own reply; the other verbs go
    // on to the status at the end.
    if (verb == "login" && args.size() == 1) users->LogInWithFB();
    else if (verb == "logout" && args.size() == 1) users->LogOut();
    else if (verb == "complete" && args.size() == 2) return CompleteSignIn(*users, args[1], true);
    else if (verb == "deny" && args.size() == 1) return CompleteSignIn(*users, "", false);
    else if (verb == "invite" && args.size() == 1) users->ShowInvitableFriends();
    else if (verb == "share" && args.size() == 1) users->ShareApp();
    else if (verb == "podium" && args.size() == 4) {
      // All three numbers are checked before the podium is touched. Zero is allowed because it
      // selects a total: "2 3 0" is the total of episode 3 in world 2, "2 0 0" that of world 2.
      int v[3];
      for (int i = 0; i < 3; ++i)
        if (!Console::ParseInt(args[i + 1], v[i]) || v[i] < 0) return Console::Fail("social podium: W E L are numbers of 0 or more");
      users->ShowPodium(v[0], v[1], v[2]);
    } else {
      return Console::Fail("usage: social [login | logout | complete ACCOUNT | deny | podium W E L | invite | share]");
    }
    return Console::Ok(SocialStatus(*users));
  });
  // Makes the same LogOut call as "social logout" but replies with the server status.
  context.console.Register("signout", "", [](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: signout");
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("signout: no user manager yet (the main scene is not loaded)");
    users->LogOut();
    return Console::Ok(Status(*users));
  });
}

}  // namespace vx
