#pragma once

namespace vx {

struct ConsoleContext;

/// The menus' console commands: `capture W H SUFFIX` writes a capture of the lower-left W x H
/// pixels named after the current level (or after the time with the suffix "P") and answers its
/// `file`.
class MenuCommands {
 public:
  static void Register(ConsoleContext& context);
  /// Largest capture side the command accepts, in pixels.
  static constexpr int kMaxCaptureSide = 8192;
};

}  // namespace vx
