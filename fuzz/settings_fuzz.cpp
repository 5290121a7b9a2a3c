// A settings document: applied key by key, problems listed, never a crash.
#include <vector>

#include "flow/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::QuietLog();
  vx::Settings settings;
  std::vector<std::string> problems;
  bool applied = settings.ApplyJson(vx::fuzz::AsText(data, size), "fuzz", problems);
  if (!applied && problems.empty()) __builtin_trap();  // a refused document says why
  return 0;
}
