#include "app/app_options.h"

#include <charconv>

namespace vx {

const char* AppOptions::Usage() {
  return "usage: vendrix [--headless] [--render] [--gles] [--script FILE|-] [--data-dir DIR]\n"
         "               [--system-language CODE] [--settings FILE] [--screen WxH] [--seed N]\n";
}

std::optional<AppOptions> AppOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
             arg == "--screen" || arg == "--seed") {
      auto v = value(arg.c_str());
      if (!v) return std::nullopt;
      if (arg == "--script") options.script = *v;
      else if (arg == "--data-dir") options.data_dir = *v;
      else if (arg == "--system-language") options.system_language = *v;
      else if (arg == "--settings") options.settings = *v;
      else if (arg == "--seed") {
        unsigned seed = 0;
        auto r = std::from_chars(v->data(), v->data() + v->size(), seed);
        if (r.ec != std::errc() || r.ptr != v->data() + v->size()) {
          error = "--seed expects a whole number from 0 to 4294967295";
          return std::nullopt;
        }
        options.seed = seed;
      } else {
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
    } else {
      error = "unknown option: " + arg;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vx
