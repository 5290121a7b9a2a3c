#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "play/ball_sink.h"

namespace vx {

/// A black hole: it spins, and a ball touching its object (tagged "BlackHole") is swallowed: the
/// ball is destroyed and scores nothing; the hole shows its effect and plays its sound.
class BlackHoleAI : public Component, public BallSink {
 public:
  static constexpr std::string_view kTypeName = "BlackHoleAI";
  std::string BlackHoleFx;
  std::string BlackHoleAudioClip;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void OnBallInBlackHole(BallAI& ball) override;

  int Swallowed() const { return swallowed_; }

 private:
  int swallowed_ = 0;
};

}  // namespace vx
