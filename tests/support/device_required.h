#pragma once
// Tests that need a device of this machine (an offscreen GL context, an offscreen SDL window):
// without one they are skipped on a developer's machine, but they fail where CI is set in the
// environment, so that a CI machine without GL cannot stay green by skipping them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace vx::test {

/// True when the CI variable is set (and is not "0" or "false").
inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  const std::string_view value = ci;
  return !value.empty() && value != "0" && value != "false";
}

}  // namespace vx::test

/// Ends the test for want of a device: a skip, or a failure in CI. `why` says what is missing.
#define VX_DEVICE_MISSING(why)                                                                     \
  do {                                                                                             \
    const std::string vx_device_missing = (why);                                                   \
    if (::vx::test::RunningInCi()) GTEST_FAIL() << vx_device_missing << " (CI is set: the device is required)"; \
    GTEST_SKIP() << vx_device_missing;                                                             \
  } while (false)
