#pragma once

namespace vx {

class BallAI;

/// A table element that swallows balls (the black hole): a ball touching an object tagged
/// "BlackHole" tells the first component of this kind on that object or above it.
class BallSink {
 public:
  virtual ~BallSink() = default;
  /// The ball is about to be destroyed.
  virtual void OnBallInBlackHole(BallAI& ball) = 0;
};

}  // namespace vx
