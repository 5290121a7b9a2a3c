/*
 * Saves a rectangle of the screen as a PNG named after a level or the time. TakeHiResShot keeps
 * the request in the component's fields and schedules Capture for the end of the frame; Capture
 * picks the folder and file name, asks the device for the picture and reports through the
 * callback. The callback gets the file's path, or nothing when a step failed. The first component
 * to wake registers itself as the shared instance.
 */
#include "menus/hi_res_screen_shots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "catalogue/level_item.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/file_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"

namespace vx {
namespace {
Ref<HiResScreenShots>& TheInstance() {
  static Ref<HiResScreenShots> instance;
  return instance;
}

std::optional<std::filesystem::path>& ExplicitFolder() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

// Drops the fraction, so 1919.9 gives 1919 and -0.5 gives 0. The clamp comes before the cast
// because converting a float outside int's range is undefined; NaN and infinity become 0, which
// Capture refuses as a width or height.
int WholePixels(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::trunc(std::clamp(v, -1e6f, 1e6f)));
}

bool MakeFolder(const std::filesystem::path& folder) {
  if (FileSystem::CreateDirectories(folder)) return true;
  Log::Warning("Capture: the folder " + folder.string() + " cannot be made");
  return false;
}

// A suffix names a folder and part of a file: nothing that climbs out of the output folder.
bool IsSafeSuffix(std::string_view suffix) {
  // These two would name the current or parent folder. An empty suffix passes, and so does "a..b",
  // which without a separator is an ordinary name.
  if (suffix == "." || suffix == "..") return false;
  for (char c : suffix)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}
}  // namespace

void HiResScreenShots::Bind(FieldBinder& b) {
  b.Field("offsetWidth", offsetWidth);
  b.Field("offsetHeight", offsetHeight);
  b.Field("resWidth", resWidth);
  b.Field("resHeight", resHeight);
  b.Field("suffix", suffix);
}

HiResScreenShots* HiResScreenShots::Instance() { return TheInstance().get(); }

void HiResScreenShots::Awake() {
  // A later component removes its whole game object and leaves the first one registered.
  if (TheInstance() && TheInstance().get() != this) {
    engine().Destroy(&gameObject());
    return;
  }
  TheInstance() = this;
}

void HiResScreenShots::OnDestroy() {
  // The test keeps a duplicate's destruction from clearing the instance that stays.
  if (TheInstance().get() == this) TheInstance().reset();
}

void HiResScreenShots::SetOutputFolder(std::optional<std::filesystem::path> folder) { ExplicitFolder() = std::move(folder); }

std::filesystem::path HiResScreenShots::OutputFolder() {
  // A folder set in code wins over the environment variable, and an empty variable counts as
  // unset.
  if (ExplicitFolder()) return *ExplicitFolder();
  if (const char* env = std::getenv(std::string(kFolderVariable).c_str()); env && *env) return env;
  return AppFolders::Data() / "Captures";
}

std::string HiResScreenShots::TimeStamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // The remainder is negative for times before 1970: -250000 is printed as 750000, which keeps the
  // field at six digits without a sign.
  const long long micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
  char text[64];  // roomy enough for any int year, so the compiler sees no truncation
  std::snprintf(text, sizeof text, "%04d_%02d_%02d_%06lld", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                micros < 0 ? micros + 1000000 : micros);
  return text;
}

std::optional<std::filesystem::path> HiResScreenShots::ScreenShotName(const std::filesystem::path& folder,
                                                                      const LevelItem* level, int width, int height,
                                                                      std::string_view suffix,
                                                                      std::chrono::system_clock::time_point now) {
  if (!MakeFolder(folder)) return std::nullopt;
  // The time-named form is settled before the level is looked at, so it works with a null level.
  if (suffix == kTimeSuffix)
    return folder / (TimeStamp(now) + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  if (!IsSafeSuffix(suffix)) {
    Log::Warning("Capture: the suffix '" + std::string(suffix) + "' may not name a folder outside the output folder");
    return std::nullopt;
  }
  if (level == nullptr) {
    Log::Warning("Capture: a capture named after a level needs a level (or the suffix P)");
    return std::nullopt;
  }
  // World 1, episode 2, number 7 with suffix "A" gives 1/2/A/Level_1.2.7-A.png under the output
  // folder; with no suffix it gives 1/2/Level_1.2.7.png.
  const std::string world = std::to_string(level->World()), episode = std::to_string(level->Episode());
  std::filesystem::path dir = folder / world;
  if (!MakeFolder(dir)) return std::nullopt;
  dir /= episode;
  if (!MakeFolder(dir)) return std::nullopt;
  if (!suffix.empty()) {
    dir /= std::string(suffix);
    if (!MakeFolder(dir)) return std::nullopt;
  }
  std::string name = "Level_" + world + "." + episode + "." + std::to_string(level->Number());
  if (!suffix.empty()) name += "-" + std::string(suffix);
  return dir / (name + ".png");
}

void HiResScreenShots::TakeHiResShot(const LevelItem* _levelItem, float _offsetW, float _offsetH, float _w, float _h,
                                     std::string _suffix, Done done) {
  level_item_ = _levelItem;
  offsetWidth = WholePixels(_offsetW);
  offsetHeight = WholePixels(_offsetH);
  resWidth = WholePixels(_w);
  resHeight = WholePixels(_h);
  suffix = std::move(_suffix);
  // Only the callback travels with the delayed call. Capture reads the rest from the fields at the
  // end of the frame, so the level must still exist then.
  engine().scheduler().AtEndOfFrame(this, [this, done = std::move(done)] { Capture(done); });
}

void HiResScreenShots::Capture(Done done) {
  // Each return path of Capture calls this once, and an empty callback is allowed.
  auto finish = [&done](const std::optional<std::filesystem::path>& file) {
    if (done) done(file);
  };
  if (resWidth < 1 || resHeight < 1) {
    Log::Warning("Capture: a capture of " + std::to_string(resWidth) + " x " + std::to_string(resHeight) +
                 " pixels has nothing in it");
    finish(std::nullopt);
    return;
  }
  auto file = ScreenShotName(OutputFolder(), level_item_, resWidth, resHeight, suffix, std::chrono::system_clock::now());
  if (!file) {
    finish(std::nullopt);
    return;
  }
  const Rect area{static_cast<float>(offsetWidth), static_cast<float>(offsetHeight), static_cast<float>(resWidth),
                  static_cast<float>(resHeight)};
  if (!engine().device().CaptureScreen(*file, area)) {
    Log::Warning("Capture: the device could not capture the screen to " + file->string());
    finish(std::nullopt);
    return;
  }
  Log::Info("Took screenshot to: " + file->string());
  finish(file);
}

}  // namespace vx
