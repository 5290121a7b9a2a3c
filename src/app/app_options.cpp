/*
 * Turns the program's arguments into an AppOptions value and holds the texts that describe them.
 * Parse walks the arguments once from left to right, filling a default-built AppOptions, and gives
 * up at the first one it can't accept, leaving the reason in error. Nothing links the help table
 * to the parser, so a new option has to be added to Usage, OptionList and Parse alike.
 */
#include "app/app_options.h"

#include <charconv>

namespace vx {

const char* AppOptions::Usage() {
  return "usage: vendrix [--headless] [--render] [--gles] [--script FILE|-] [--data-dir DIR]\n"
         "               [--system-language CODE] [--settings FILE] [--screen WxH] [--seed N]\n"
         "               [--replay FILE] [--help]\n"
         "       vendrix FILE.vxreplay\n";
}

const std::vector<AppOptions::OptionHelp>& AppOptions::OptionList() {
  static const std::vector<OptionHelp> options = {
      {"--headless", "", "run on the test device: no window, no sound, a manual clock"},
      {"--render", "", "with --headless: draw offscreen frames, so the console's screenshot works"},
      {"--gles", "", "ask for an OpenGL ES 3.0 context instead of desktop OpenGL"},
      {"--script", "FILE|-", "run the automation console from FILE, or from standard input with -"},
      {"--data-dir", "DIR", "keep the player's data in DIR (default $XDG_DATA_HOME/vendrix; also VENDRIX_DATA_DIR)"},
      {"--system-language", "CODE", "stand in for the system language (en, fr, es, ...)"},
      {"--settings", "FILE", "read settings from the JSON object in FILE, over assets/Settings/settings.json"},
      {"--screen", "WxH", "window or screen size in pixels (default 768x1024)"},
      {"--seed", "N", "fix the moving elements' start points (a whole number), for tests and bug reports"},
      {"--replay", "FILE", "watch a recorded play (a .vxreplay file given alone does the same)"},
      {"--help", "", "print this help and exit (also -h)"},
  };
  return options;
}

std::string AppOptions::Help() {
  std::string text = Usage();
  text += "\nVendrix: shoot coloured balls into the holes of their colour.\n\noptions:\n";
  for (const OptionHelp& o : OptionList()) {
    std::string head = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : std::string());
    // Pads to column 26 so the meanings line up: "  --system-language CODE" is 24 characters and
    // gets two spaces. A head that is already that long gets two spaces of its own.
    if (head.size() < 26) head.resize(26, ' ');
    else head += "  ";
    text += head + o.meaning + "\n";
  }
  text += "\nKeys: Escape closes the topmost panel or pauses a level; the Android back key quits.\n";
  return text;
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the option and moves i onto it, so the loop doesn't read it again.
    // Its look isn't checked, which is how "--script -" gets its "-".
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg == "--headless") options.headless = true;
    else if (arg == "--render") options.render = true;
    else if (arg == "--gles") options.gles = true;
    else if (arg == "--help" || arg == "-h") options.help = true;
    else if (arg == "--script" || arg == "--data-dir" || arg == "--system-language" || arg == "--settings" ||
             arg == "--screen" || arg == "--replay" || arg == "--seed") {
      // arg stays bound to the option's name although value moves i, so the comparisons below
      // still work.
      auto v = value(arg.c_str());
      if (!v) return std::nullopt;
      if (arg == "--script") options.script = *v;
      else if (arg == "--data-dir") options.data_dir = *v;
      else if (arg == "--system-language") options.system_language = *v;
      else if (arg == "--settings") options.settings = *v;
      else if (arg == "--replay") options.replay = *v;
      else if (arg == "--seed") {
        unsigned seed = 0;
        auto r = std::from_chars(v->data(), v->data() + v->size(), seed);
        // from_chars stops at the first non-digit, so the end is checked too: "12x" reads 12 but
        // leaves the x. Empty, signed and too large values fail by ec.
        if (r.ec != std::errc() || r.ptr != v->data() + v->size()) {
          error = "--seed expects a whole number from 0 to 4294967295";
          return std::nullopt;
        }
        options.seed = seed;
      } else {
        // For "768x1024" x is 3: w is read before it and h after it. Both must fill their part and
        // lie from 1 to 16384, so "768x" fails.
        size_t x = v->find('x');
        int w = 0, h = 0;
        bool ok = x != std::string::npos;
        if (ok) {
          auto r1 = std::from_chars(v->data(), v->data() + x, w);
          auto r2 = std::from_chars(v->data() + x + 1, v->data() + v->size(), h);
          ok = r1.ec == std::errc() && r2.ec == std::errc() && r1.ptr == v->data() + x &&
               r2.ptr == v->data() + v->size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
        }
        if (!ok) {
          error = "--screen expects WIDTHxHEIGHT, e.g. 768x1024";
          return std::nullopt;
        }
        options.screen_width = w;
        options.screen_height = h;
      }
    } else if (!arg.empty() && arg[0] != '-' && !options.replay) {
      // A second bare name finds replay already set and ends in the error below, as does an empty
      // argument.
      options.replay = arg;  // a file opened with the game: a replay to watch
    } else {
      error = "unknown option: " + arg;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vx
