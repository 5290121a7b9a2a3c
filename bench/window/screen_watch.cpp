// Watches an X screen while a program starts: launches the command, grabs the root window every
// few milliseconds (MIT-SHM) and prints one line per change of picture: seconds since the launch,
// a digest of the picture and the share of pixels that are not the first grab's colour. With
// SCREEN_WATCH_DUMP=FOLDER set, each new picture is also written there as a PPM file.
//   screen_watch SECONDS -- COMMAND [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: screen_watch SECONDS -- COMMAND [ARGS...]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "screen_watch: no X display with MIT-SHM\n");
    return 2;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                  nullptr, &shm, width, height);
  shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  shmctl(shm.shmid, IPC_RMID, nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  std::uint64_t last = 0;
  std::uint32_t first_colour = 0;
  bool have_first = false;
  for (;;) {
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::uint64_t digest = 1469598103934665603ull;
    long other = 0;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image->data);
    const long count = static_cast<long>(width) * height;
    if (!have_first) {
      first_colour = pixels[0] & 0xFFFFFF;
      have_first = true;
    }
    for (long i = 0; i < count; i += 7) {  // a sample of the pixels is enough to tell frames apart
      const std::uint32_t p = pixels[i] & 0xFFFFFF;
      digest = (digest ^ p) * 1099511628211ull;
      if (p != first_colour) ++other;
    }
    if (digest != last) {
      std::printf("%.4f %016llx %.4f\n", t, static_cast<unsigned long long>(digest),
                  static_cast<double>(other) * 7 / static_cast<double>(count));
      std::fflush(stdout);
      last = digest;
      if (const char* dump = std::getenv("SCREEN_WATCH_DUMP")) {
        char name[512];
        std::snprintf(name, sizeof name, "%s/%08.4f.ppm", dump, t);
        if (FILE* f = std::fopen(name, "wb")) {
          std::fprintf(f, "P6\n%d %d\n255\n", width, height);
          for (long i = 0; i < count; ++i) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixels[i] >> 16),
                                          static_cast<unsigned char>(pixels[i] >> 8), static_cast<unsigned char>(pixels[i])};
            std::fwrite(rgb, 1, 3, f);
          }
          std::fclose(f);
        }
      }
    }
    if (t > seconds) break;
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    usleep(2000);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XShmDetach(display, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(display);
  return 0;
}
