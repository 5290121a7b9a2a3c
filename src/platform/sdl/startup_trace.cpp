#include "platform/sdl/startup_trace.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_system.h"

namespace vx {
namespace {

std::string Fixed(double seconds) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  out << seconds;
  return out.str();
}

std::string Line(const char* what, std::uint64_t frame) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(6);
  out << "start-up: " << what << " at frame " << frame << ", " << Fixed(StartupTrace::SecondsSinceProcessStart())
      << " s after the process started (epoch " << StartupTrace::EpochSeconds() << ")";
  return out.str();
}

// Asked for by name, so written even where the log keeps its information lines quiet.
void Write(const std::string& line) {
  std::fprintf(stderr, "%s%s\n", std::string(Log::kPrefix).c_str(), line.c_str());
  std::fflush(stderr);
}

}  // namespace

StartupTrace::StartupTrace() { done_ = std::getenv("VENDRIX_TRACE_STARTUP") == nullptr; }

void StartupTrace::AfterFrame(Engine& engine) {
  if (done_) return;
  ++frames_;
  if (!first_frame_logged_) {
    Write(Line("first frame on screen", frames_));
    first_frame_logged_ = true;
  }
  if (engine.System<UiSystem>().TakesInput()) {
    Write(Line("the interface takes input", frames_));
    done_ = true;
  }
}

double StartupTrace::SecondsSinceProcessStart() {
  // Field 22 of /proc/self/stat: the start time in clock ticks since boot. The command name
  // (field 2) may hold spaces, so the fields are counted after its closing parenthesis.
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  const double ticks = std::strtod(field.c_str(), nullptr);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double booted = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  return booted - ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double StartupTrace::EpochSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace vx
