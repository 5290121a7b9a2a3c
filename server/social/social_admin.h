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

 private:
  int SeedDemo(std::string& out);
  const ServerSettings& settings_;
};

}  // namespace vxs
