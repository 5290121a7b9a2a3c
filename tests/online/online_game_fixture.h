#pragma once
// The whole game on the headless device with its online half: frames that let loopback answers
// arrive first, and the start-up up to the main menu.
#include <gtest/gtest.h>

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
  /// One frame, once the answers of the requests out have come and been handled: a loopback
  /// server answers within the frame, however loaded the machine (at most 10 s of real time).
  void NetworkFrame() {
    if (!AwaitAnswers()) ADD_FAILURE() << "a request is still unanswered after 10 s";
    Frames(1);
  }
  /// Network frames for `seconds` of game time, then until a frame leaves no request out (what
  /// the answers started has gone and been answered too).
  void Settle(double seconds = 0) {
    for (double t = 0; t < seconds; t += 1.0 / 60) NetworkFrame();
    for (int i = 0; i < 600; ++i) {
      NetworkFrame();
      if (http().PendingCount() == 0) return;
    }
    ADD_FAILURE() << "requests went on going out for 600 frames";
  }
  /// Starts the game and runs network frames until the main menu shows (at most 12 s of game time).
  void Boot() {
    StartGame();
    for (int i = 0; i < 60 * 12 && !IsVisible("MainMenu"); ++i) NetworkFrame();
    ASSERT_TRUE(IsVisible("MainMenu"));
  }
};

}  // namespace vx::test
