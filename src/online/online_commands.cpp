#include "online/online_commands.h"

#include <nlohmann/json.hpp>

#include "online/user_manager.h"
#include "platform/console/console.h"
#include "platform/console/console_context.h"

namespace vx {
namespace {

nlohmann::json Status(const UserManager& users) {
  nlohmann::json sent = nlohmann::json::object();
  for (const auto& [endpoint, count] : users.SentRequests()) sent[endpoint] = count;
  return {{"base_url", users.BaseUrl()},
          {"signed_in", users.IsLoggedIn()},
          {"me", users.IsLoggedIn() ? nlohmann::json(users.MeId()) : nlohmann::json(nullptr)},
          {"friends", users.Friends().size()},
          {"sent", sent},
          {"sent_total", users.SentRequestCount()}};
}

}  // namespace

void OnlineCommands::Register(ConsoleContext& context) {
  context.console.Register("server", "", [](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: server");
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("server: no user manager yet (the main scene is not loaded)");
    return Console::Ok(Status(*users));
  });
  context.console.Register("signin", "ID NAME [FRIEND_ID FRIEND_NAME]...", [](const Console::Args& args) {
    if (args.size() < 2 || args.size() % 2 != 0 || args[0].empty() || args[0] == UserManager::kNoPlayerId)
      return Console::Fail("usage: signin ID NAME [FRIEND_ID FRIEND_NAME]... (ids not empty and not \"me\")");
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("signin: no user manager yet (the main scene is not loaded)");
    std::vector<FBFriend> friends;
    for (size_t i = 2; i + 1 < args.size(); i += 2) friends.emplace_back(args[i], args[i + 1]);
    users->LogInAs(FBFriend(args[0], args[1]), friends);
    return Console::Ok(Status(*users));
  });
  context.console.Register("signout", "", [](const Console::Args& args) {
    if (!args.empty()) return Console::Fail("usage: signout");
    UserManager* users = UserManager::Instance();
    if (users == nullptr) return Console::Fail("signout: no user manager yet (the main scene is not loaded)");
    users->LogOut();
    return Console::Ok(Status(*users));
  });
}

}  // namespace vx
