#pragma once
// Start-up timing of the window, for measured runs (docs/performance.md): with the environment
// variable VENDRIX_TRACE_STARTUP set, the log gets one line when the first frame is on screen and
// one when the interface first takes input (a control a tap would use is shown).
#include <cstdint>

namespace vx {

class Engine;

class StartupTrace {
 public:
  /// Reads the environment once; a trace that is off costs one test a frame.
  StartupTrace();
  /// After a frame was shown: writes the lines that fall due.
  void AfterFrame(Engine& engine);
  bool done() const { return done_; }

  /// Seconds since this process started (the kernel's start time, 10 ms steps).
  static double SecondsSinceProcessStart();
  /// Seconds since the epoch, for a driver that noted when it started the program.
  static double EpochSeconds();

 private:
  bool done_ = true;
  bool first_frame_logged_ = false;
  std::uint64_t frames_ = 0;
};

}  // namespace vx
