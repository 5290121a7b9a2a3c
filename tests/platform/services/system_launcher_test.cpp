#include "platform/services/system_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(SystemLauncherTest, AllowsOnlyWebMailAndStoreAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://play.example/store/apps/details?id=com.example.game", true},
      {"http://example.org/", true},
      {"HTTPS://example.org", true},
      {"mailto:support@example.org?subject=Hi", true},
      {"market://details?id=com.example.game", true},
      {"itms-apps://itunes.example/app/id123", true},
      {"itms-appss://apps.example/app/id123", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {"ftp://example.org/file", false},
      {"https:", false},
      {"https://", false},
      {"https:///path", false},
      {"mailto:", false},
      {"", false},
      {"https://example.org/\nsecond line", false},
      {"https://example.org/\x1b[2J", false},
      {"https://example.org/\x7f", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(SystemLauncher::IsAllowed(url), allowed) << url;
}

class SystemLauncherRunTest : public ::testing::Test {
 protected:
  SystemLauncherRunTest() {
    // A stand-in opener that writes its arguments, one a line, and nothing else.
    opener = dir / "fake-open";
    // The script writes to a temporary name and renames it at the end, so a polling reader finds
    // either no file or the complete one.
    FileSystem::WriteTextAtomic(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                                        "mv \"$0.args.tmp\" \"$0.args\"\n");
    ::chmod(opener.c_str(), 0755);
    // += on a path appends plain text without a separator, which gives "fake-open.args", the name
    // the script builds from $0.
    args = opener;
    args += ".args";
  }
  // The arguments the opener received, once it has run (a few seconds at most).
  std::optional<std::string> WaitForArgs() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto text = FileSystem::ReadText(args)) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  test::TempDir dir;
  std::filesystem::path opener;
  std::filesystem::path args;
};

TEST_F(SystemLauncherRunTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  // Through a shell, the substitutions, the semicolon or the pipe in this address would run touch
  // and leave a file named "pwned".
  const std::string url = "https://example.org/?q=$(touch pwned)&x=`touch pwned`;touch pwned |x' \"y";
  SystemLauncher launcher(opener.string());
  ASSERT_TRUE(launcher.Open(url));
  // The script prints one line per argument, so an address split at its spaces would come back as
  // several lines.
  EXPECT_EQ(WaitForArgs(), url + "\n");
  // touch is given a relative name, so the file could land in whichever directory the opener ran
  // in; both likely ones are checked.
  EXPECT_FALSE(FileSystem::Exists(dir / "pwned"));
  EXPECT_FALSE(FileSystem::Exists(std::filesystem::current_path() / "pwned"));
  // The finished opener is reaped without waiting on it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (launcher.ReapFinished() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(launcher.ReapFinished(), 0u);
}

TEST_F(SystemLauncherRunTest, ARefusedAddressStartsNothing) {
  SystemLauncher launcher(opener.string());
  test::LogCapture log;
  EXPECT_FALSE(launcher.Open("file:///etc/passwd"));
  EXPECT_TRUE(log.Contains("file:///etc/passwd"));
  EXPECT_EQ(launcher.ReapFinished(), 0u);
  // Gives an opener started by mistake the time to write its file; without the pause its absence
  // would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(FileSystem::Exists(args));
}

TEST_F(SystemLauncherRunTest, AMissingOpenerIsReported) {
  SystemLauncher launcher((dir / "no-such-opener").string());
  test::LogCapture log;
  // An opener that can't be started fails in Open itself, unlike one that starts and then exits
  // with an error.
  EXPECT_FALSE(launcher.Open("https://example.org/"));
  EXPECT_TRUE(log.Contains("no-such-opener"));
}

TEST_F(SystemLauncherRunTest, AnOpenerThatFailsSoonIsReportedWithItsAddress) {
  // "false" stands for xdg-open finding no browser (it exits with a non-zero status); "true" for
  // one that opened the page.
  for (auto [opener, fails] : {std::pair{"false", true}, std::pair{"true", false}}) {
    SystemLauncher launcher(opener);
    ASSERT_TRUE(launcher.Open("https://example.org/page")) << opener;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (launcher.ReapFinished() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read after the reaping loop, because the exit status is known only once the process has
    // ended.
    const std::vector<std::string> failures = launcher.TakeFailures();
    EXPECT_EQ(failures, fails ? std::vector<std::string>{"https://example.org/page"} : std::vector<std::string>{})
        << opener;
    EXPECT_TRUE(launcher.TakeFailures().empty()) << "told once";
  }
}

TEST(SystemLauncherTest, TheBrowserVariableComesFirstThenXdgOpenThenTheKnownBrowsers) {
  using Openers = std::vector<SystemLauncher::Opener>;
  // Commands separated by ':', words by spaces (no quoting); empty commands and doubled spaces
  // are skipped.
  Openers expected = {{"chromium", "--no-sandbox"}, {"/opt/browser", "--new", "%s"}, {"xdg-open"}};
  for (const std::string& known : SystemLauncher::KnownBrowsers()) expected.push_back({known});
  EXPECT_EQ(SystemLauncher::DesktopOpeners("chromium  --no-sandbox::/opt/browser --new %s:"), expected);
  expected.erase(expected.begin(), expected.begin() + 2);
  EXPECT_EQ(SystemLauncher::DesktopOpeners(nullptr), expected);
  EXPECT_EQ(SystemLauncher::DesktopOpeners(""), expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), SystemLauncher::Opener{"firefox"}), expected.end());
}

TEST_F(SystemLauncherRunTest, AnOpenerThatCannotStartOrFailsSoonHandsTheAddressToTheNext) {
  // Missing, then failing (as xdg-open with no browser, or Chromium run as root without
  // --no-sandbox), then the one that opens: it gets the address where its "%s" is.
  SystemLauncher launcher({{(dir / "no-such-browser").string()}, {"false"}, {opener.string(), "--new-window", "<%s>", "100%%"}});
  ASSERT_TRUE(launcher.Open("https://example.org/sign-in?state=1"));
  // The device polls once a frame; a failed opener is followed by the next one at a poll.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!FileSystem::Exists(args) && std::chrono::steady_clock::now() < deadline) {
    launcher.ReapFinished();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(WaitForArgs(), "--new-window\n<https://example.org/sign-in?state=1>\n100%\n");
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (launcher.ReapFinished() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(launcher.TakeFailures().empty()) << "the last opener opened it";

  // Every opener failing: the address is told as not opened, once.
  SystemLauncher hopeless({{"false"}, {(dir / "no-such-browser").string()}, {"false"}});
  test::LogCapture log;
  ASSERT_TRUE(hopeless.Open("https://example.org/page"));
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::string> failures;
  while (failures.empty() && std::chrono::steady_clock::now() < deadline) {
    failures = hopeless.TakeFailures();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(failures, std::vector<std::string>{"https://example.org/page"});
  EXPECT_TRUE(log.Contains("BROWSER")) << "the log says how to choose a browser";
}

}  // namespace
}  // namespace vx
