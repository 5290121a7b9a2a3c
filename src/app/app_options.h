#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

/// Command-line options of the game program.
struct AppOptions {
  bool headless = false;             // --headless: the test device, no window
  bool render = false;               // --render: offscreen rendering on the headless device
  bool gles = false;                 // --gles: ask for an OpenGL ES 3.0 context
  std::optional<std::string> script; // --script FILE ('-' for standard input)
  std::optional<std::string> data_dir;
  std::optional<std::string> system_language;
  std::optional<std::string> settings;
  std::optional<std::string> replay; // --replay FILE, or a replay file named alone (the desktop's "open with")
  int screen_width = 768, screen_height = 1024;  // --screen WxH
  std::optional<unsigned> seed;  // --seed N: the movers' random start points (else the clock)
  bool help = false;

  /// Parses argv; on a bad option answers nullopt and sets error.
  static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
  /// The one-line synopsis (shown after a bad option).
  static const char* Usage();
  /// `--help`: the synopsis, then every option with one line of meaning.
  static std::string Help();

  /// One option as `--help` lists it: its name, its value's name (empty for a flag), its meaning.
  struct OptionHelp {
    const char* name;
    const char* value;
    const char* meaning;
  };
  static const std::vector<OptionHelp>& OptionList();
};

}  // namespace vx
