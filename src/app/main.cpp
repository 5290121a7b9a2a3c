#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Large blocks (decoded pictures, the driver's textures) always come from their own mappings
  // and go back to the system when freed: glibc's default raises that threshold after the first
  // such block is freed, and the blocks of later pictures then stay in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = vx::AppOptions::Parse(args, error);
  if (!options) {
    std::cerr << "vendrix: " << error << "\n" << vx::AppOptions::Usage() << "Run vendrix --help for the options.\n";
    return 2;
  }
  if (options->help) {
    std::cout << vx::AppOptions::Help();
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // In the browser the page's frames run the game after main has returned: it outlives main.
  static auto* page_game = new vx::GameApp(std::move(*options));
  return page_game->Run();
#else
  vx::GameApp app(std::move(*options));
  return app.Run();
#endif
}
