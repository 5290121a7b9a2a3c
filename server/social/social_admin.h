#pragma once
// The social provider's administration commands ("vendrix-server social ..."): accounts,
// friendships, a listing, and the demo data that scripts/play signs in with.
#include <string>
#include <vector>

#include "server/settings/server_settings.h"

namespace vxs {

class SocialAdmin {
 public:
  explicit SocialAdmin(const ServerSettings& settings) : settings_(settings) {}
  /// Runs `words` (starting with "social"); the text to print goes to `out`, a problem to `error`.
  /// Answers the process's exit status.
  int Run(const std::vector<std::string>& words, std::string& out, std::string& error);

  /// One demo friend's win of a level: scored as the game scores an Arcade win (1,100 a hole,
  /// 50 a second left, 500 a ball left, 100 off for each round of tries), with its stars by tries.
  struct DemoWin {
    int score, stars, tries;
  };
  static DemoWin DemoWinOf(int level, int skill, int pace = 0);

 private:
  int SeedDemo(std::string& out);
  const ServerSettings& settings_;
};

}  // namespace vxs
