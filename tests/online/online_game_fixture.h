#pragma once
// The whole game on the headless device with its online half: frames that leave loopback answers
// a moment to arrive, and the start-up up to the main menu.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "flow/game_fixture.h"
#include "online/user_manager.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"

namespace vx::test {

class OnlineGameFixture : public GameFixture {
 protected:
  using GameFixture::GameFixture;

  HttpClient& http() { return engine.System<Services>().http(); }
  UserManager& users() { return *UserManager::Instance(); }
  /// One frame; while requests are out, first a moment of real time for the loopback answer.
  void NetworkFrame() {
    if (http().PendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  /// Starts the game and runs network frames until the main menu shows (at most 12 s of game time).
  void Boot() {
    StartGame();
    for (int i = 0; i < 60 * 12 && !IsVisible("MainMenu"); ++i) NetworkFrame();
    ASSERT_TRUE(IsVisible("MainMenu"));
  }
};

}  // namespace vx::test
