#pragma once
// The game server program for the online tests (tests/support/server_process.h): its development
// settings (server/vendrix-server.json) with optional extra settings (the social provider) and
// administration commands run first against the same data.
#include <string>
#include <utility>
#include <vector>

#include "support/server_process.h"

namespace vx::test {

inline ServerProcess::Options DevelopmentServer(std::vector<std::string> extra = {},
                                                std::vector<std::vector<std::string>> before = {}) {
  std::vector<std::string> settings = {"--config", std::string(VENDRIX_SOURCE_DIR) + "/server/vendrix-server.json"};
  settings.insert(settings.end(), extra.begin(), extra.end());
  return {.program = VENDRIX_SERVER_PROGRAM, .settings = std::move(settings), .before = std::move(before)};
}

}  // namespace vx::test
