/*
 * Builds one prefixed line per message and hands it to the sink if one is set, otherwise to
 * standard error.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace vx {
namespace {
Log::Sink& CurrentSink() {
  // A local static is built on first use, so logging works even during the start-up of other
  // static objects.
  static Log::Sink sink;
  return sink;
}
bool& QuietInfo() {
  static bool quiet = true;
  return quiet;
}
const char* LevelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetQuietInfo(bool quiet) { QuietInfo() = quiet; }

void Log::Write(LogLevel level, std::string_view text) {
  std::string line(kPrefix);
  line += LevelWord(level);
  line += text;
  // The sink is tried before the quiet flag, so it receives Info lines even when standard error
  // would drop them.
  if (CurrentSink()) {
    CurrentSink()(level, line);
    return;
  }
  if (level == LogLevel::Info && QuietInfo()) return;
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace vx
