#pragma once
#include <gtest/gtest.h>

#include <string_view>

#include "platform/core/engine.h"
#include "platform/headless/headless_device.h"
#include "support/temp_dir.h"

namespace vx::test {

/// A fresh engine on the headless device, with the data folder in a temporary folder and an
/// assets folder of the test's own (write scenes and prefabs into it with WriteAsset).
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();
  ~EngineFixture() override;

  /// Runs n frames of 1/60 s.
  void Frames(int n);
  /// Runs frames of 1/60 s until `seconds` have passed.
  void Advance(double seconds);
  /// Lets the HTTP requests in flight end and their callbacks run, with no game time passing (as
  /// answers that come within the frame would, whatever the machine's load): polls the client
  /// until nothing is pending, at most `real_seconds` of real time. False when something still is.
  bool AwaitAnswers(double real_seconds = 10);
  /// Writes a file under the test's assets folder ("Scenes/Test.json").
  void WriteAsset(std::string_view relative_path, std::string_view text);

  TempDir data_dir;
  TempDir assets_dir;
  HeadlessDevice device;
  Engine engine;
};

}  // namespace vx::test
