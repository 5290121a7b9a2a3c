/*
 * Gives each test an engine whose data and assets locations are process-wide settings pointed at
 * the fixture's temporary folders. Game time moves here through Frames, which Advance also uses;
 * AwaitAnswers spends real time instead and runs no frame.
 */
#include "support/engine_fixture.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/core/file_system.h"
#include "platform/core/resources.h"
#include "platform/services/app_folders.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"

namespace vx::test {

EngineFixture::EngineFixture() {
  AppFolders::Configure(data_dir.path());
  Resources::SetRoot(assets_dir.path());
  engine.SetDevice(&device);
}

EngineFixture::~EngineFixture() {
  // These settings would outlive the fixture, so they are put back before the temporary folders
  // are destroyed as members.
  Resources::ResetRoot();
  AppFolders::Configure(std::nullopt);
}

void EngineFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine.RunFrame(HeadlessDevice::kFrameSeconds);
}

void EngineFixture::Advance(double seconds) {
  // Rounds up to whole frames; the 1e-6 keeps a quotient such as 60.0000000001 from costing a 61st
  // frame.
  Frames(static_cast<int>(std::ceil(seconds / HeadlessDevice::kFrameSeconds - 1e-6)));
}

bool EngineFixture::AwaitAnswers(double real_seconds) {
  HttpClient& http = engine.System<Services>().http();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(real_seconds);
  // Between frames is where the frame's own end-of-frame poll runs the callbacks as well.
  for (http.Poll(); http.PendingCount() > 0; http.Poll()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void EngineFixture::WriteAsset(std::string_view relative_path, std::string_view text) {
  ASSERT_TRUE(FileSystem::WriteTextAtomic(assets_dir / std::string(relative_path), text));
}

}  // namespace vx::test
