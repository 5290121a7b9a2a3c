#pragma once
// The game's settings for a vendrix-server child process that serves the development social
// provider with its demo accounts.
#include "flow/flow_test_support.h"
#include "flow/settings.h"
#include "online/development_server.h"

namespace vx::test {

inline constexpr const char* kSocialTokenPassword = "SocialTokenPassw0rd";

/// The server first in the fixture's bases, so that it runs before the game starts.
struct WithSocialServer {
  ServerProcess server_{DevelopmentServer({"--social", "true"}, {{"social", "seed-demo"}})};
};

inline Settings SocialSettings(const ServerProcess& server) {
  Settings s = TestSettings();
  s.signing_key = "bM3YNPw5K0VPVSAWfDB";  // the key of the server's development settings
  s.game_server_url = server.BaseUrl();
  s.config_host = server.Root();
  s.social_graph_url = server.Root() + "/social/graph/";
  s.social_dialog_url = server.Root() + "/social/dialog/";
  s.social_app_id = "vendrix-dev";
  s.social_token_password = kSocialTokenPassword;
  s.social_page_url = "https://social.test.invalid/vendrix";
  s.share_picture_url = "https://maker.test.invalid/share.png";
  return s;
}

}  // namespace vx::test
