/*
 * Runs engines one after another on a single data folder, so a test can reopen the game on the
 * files it left. Folder and settings are set before the first engine is made; the static state is
 * cleared after the last is gone.
 */
#include "flow/flow_test_support.h"

#include <cmath>

#include "catalogue/data_controller.h"
#include "catalogue/data_manager.h"
#include "flow/game_manager.h"
#include "flow/store_manager.h"
#include "menus/menu_manager.h"
#include "platform/core/resources.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"

namespace vx::test {

RestartableEngine::RestartableEngine() {
  AppFolders::Configure(data_dir_.path());
  Resources::ResetRoot();
  Settings::SetForTesting(TestSettings());
  Restart();
}

RestartableEngine::~RestartableEngine() {
  engine_.reset();
  StoreManager::SetServer(nullptr);
  GameManager::ClearEventsForTesting();
  MenuManager::ClearEventsForTesting();
  StoreManager::OnCoinsBalanceChangedEvent.Clear();
  DataManager::ResetForTesting();
  DataController::ResetForTesting();
  Settings::ResetForTesting();
  AppFolders::Configure(std::nullopt);
}

void RestartableEngine::Restart() {
  // The old engine goes first, so two never live at once.
  engine_.reset();
  DataManager::ResetForTesting();
  engine_ = std::make_unique<Engine>();
  engine_->SetDevice(&device_);
}

void RestartableEngine::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->RunFrame(HeadlessDevice::kFrameSeconds);
}

void RestartableEngine::Advance(double seconds) {
  // Rounds up to whole frames; the 1e-6 keeps a quotient like 30.0000000001 at 30 frames, while
  // 30.2 gives 31.
  Frames(static_cast<int>(std::ceil(seconds / HeadlessDevice::kFrameSeconds - 1e-6)));
}

}  // namespace vx::test
