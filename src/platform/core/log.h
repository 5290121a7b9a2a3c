#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace vx {

enum class LogLevel { Info, Warning, Error };

/// The game's log: every line starts with a fixed prefix, then the text.
/// Lines go to standard error unless a sink is set (tests capture them).
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view line)>;
  static constexpr std::string_view kPrefix = "[Vendrix] ";

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);

  /// Replaces the output; an empty sink restores standard error. Returns the previous sink.
  static Sink SetSink(Sink sink);
  /// When true, Info lines are dropped (the default; the console keeps stderr quiet).
  static void SetQuietInfo(bool quiet);

 private:
  static void Write(LogLevel level, std::string_view text);
};

}  // namespace vx
