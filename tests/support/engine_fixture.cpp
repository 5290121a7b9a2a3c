/*
 * Gives each test its own folders and a headless engine, driven in whole frames. The folder
 * settings outlive the fixture object, so the destructor resets both for the next test.
 */
#include "support/engine_fixture.h"

#include <cmath>

#include "platform/core/file_system.h"
#include "platform/core/resources.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"

namespace vx::test {

EngineFixture::EngineFixture() {
  AppFolders::Configure(data_dir.path());
  Resources::SetRoot(assets_dir.path());
  engine.SetDevice(&device);
}

EngineFixture::~EngineFixture() {
  Resources::ResetRoot();
  AppFolders::Configure(std::nullopt);
}

void EngineFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine.RunFrame(HeadlessDevice::kFrameSeconds);
}

void EngineFixture::Advance(double seconds) {
  // Rounds up to whole frames; the 1e-6 absorbs division error, so 0.5 s stays 30 frames instead
  // of becoming 31.
  Frames(static_cast<int>(std::ceil(seconds / HeadlessDevice::kFrameSeconds - 1e-6)));
}

void EngineFixture::WriteAsset(std::string_view relative_path, std::string_view text) {
  ASSERT_TRUE(FileSystem::WriteTextAtomic(assets_dir / std::string(relative_path), text));
}

}  // namespace vx::test
