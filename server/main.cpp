// vendrix-server: reads its settings, opens the database, serves until SIGTERM or SIGINT, then
// finishes the requests in flight and closes the database.
#include <csignal>
#include <cstdio>
#include <exception>
#include <thread>

#include <pthread.h>

#include "server/http/game_server.h"
#include "server/social/social_admin.h"
#include "server/settings/server_settings.h"

int main(int argc, char** argv) {
  vxs::ServerSettings settings;
  std::string error;
  bool help = false;
  if (!settings.Load(argc, argv, error, help)) {
    std::fprintf(stderr, "vendrix-server: %s\n", error.c_str());
    return 2;
  }
  if (help) {
    std::fputs(vxs::ServerSettings::Help().c_str(), stdout);
    return 0;
  }
  if (!settings.command.empty()) {
    std::string out;
    int status = vxs::SocialAdmin(settings).Run(settings.command, out, error);
    std::fputs(out.c_str(), stdout);
    if (!error.empty()) std::fprintf(stderr, "vendrix-server: %s\n", error.c_str());
    return status;
  }
  if (settings.UsesDevelopmentKey())
    std::fprintf(stderr,
                 "vendrix-server: WARNING: the signing key is the development key that ships with the game's "
                 "source; anyone can sign uploads. Use a key file and mode production for a live game.\n");

  // Signals are taken by one thread with sigwait; every other thread (the request pool) is
  // created after they are blocked and inherits the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try {
    vxs::GameServer server(settings);
    int port = server.Bind();
    if (port < 0) {
      std::fprintf(stderr, "vendrix-server: cannot listen on %s:%d\n", settings.listen.c_str(), settings.port);
      return 1;
    }
    settings.port = port;
    std::fprintf(stderr, "vendrix-server: listening on %s:%d, game base URL %s, database %s, %d threads\n",
                 settings.listen.c_str(), port, settings.PublicUrl().c_str(),
                 settings.Database().starts_with("sqlite:") ? settings.Database().c_str() : "postgresql",
                 settings.threads);
    if (settings.social)
      std::fprintf(stderr, "vendrix-server: development social provider at %s (client id %s)\n",
                   settings.SocialPublicUrl().c_str(), settings.social_app_id.c_str());
    std::fflush(stderr);
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&stop_signals, &signal);
      std::fprintf(stderr, "vendrix-server: signal %d, finishing the requests in flight\n", signal);
      server.Stop();
    });
    server.Run();
    // Run may also end on its own (socket failure): wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::fprintf(stderr, "vendrix-server: stopped\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vendrix-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
