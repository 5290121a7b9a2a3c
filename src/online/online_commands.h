#pragma once

namespace vx {

struct ConsoleContext;

/// The console's online commands: "server" (base URL, who is signed in, requests sent),
/// "signin ID NAME [FRIEND_ID FRIEND_NAME]..." (a player known without the social network, for
/// testers and scripts: the end of a sign-in runs against the game server) and "signout".
class OnlineCommands {
 public:
  static void Register(ConsoleContext& context);
};

}  // namespace vx
