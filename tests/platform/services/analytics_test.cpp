/*
 * Checks that Analytics writes events to a file as lines of JSON and also keeps them in memory.
 * The tests record events into a temporary folder and read the file back with Lines(), which
 * parses it line by line. Beyond the plain case they cover appending by a second instance, a
 * target that cannot be written, invalid UTF-8 and rotation by size.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "platform/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// Parsing runs with exceptions off, so a broken line becomes a discarded value that a test can
// look for with is_discarded(). A file that cannot be read counts as empty and gives no lines.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::istringstream in(FileSystem::ReadText(file).value_or(""));
  for (std::string line; std::getline(in, line);) {
    out.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return out;
}

// "2024-05-01T12:34:56Z"
bool IsUtcTime(const std::string& text) {
  // A 'd' stands for one digit and the other characters must match themselves. The comparison
  // covers the shape, not the range of the fields.
  const std::string shape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    // The cast is needed because std::isdigit is undefined for negative values, which a plain char
    // can hold.
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
  }
  return true;
}

TEST(AnalyticsTest, EachEventIsOneJsonLineAndKeptInMemory) {
  test::TempDir dir;
  // The "data" folder does not exist yet, so recording has to create it.
  Analytics analytics(dir / "data/analytics.jsonl");
  analytics.Record("LevelCompleted", {{"level", "10101"}, {"stars", 3}, {"score", 1250.5}});
  analytics.Record("RateUsCalled");
  std::vector<nlohmann::json> lines = Lines(dir / "data/analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "LevelCompleted");
  EXPECT_EQ(lines[0]["values"], (nlohmann::json{{"level", "10101"}, {"stars", 3}, {"score", 1250.5}}));
  EXPECT_TRUE(IsUtcTime(lines[0]["time"].get<std::string>())) << lines[0]["time"];
  EXPECT_EQ(lines[1]["event"], "RateUsCalled");
  // An event without values is written with an empty object, not with null, so readers can treat
  // both kinds alike.
  EXPECT_EQ(lines[1]["values"], nlohmann::json::object());

  ASSERT_EQ(analytics.Events().size(), 2u);
  EXPECT_EQ(analytics.Events()[0].name, "LevelCompleted");
  EXPECT_EQ(analytics.Events()[0].values["stars"], 3);
  EXPECT_EQ(analytics.Events()[1].name, "RateUsCalled");
}

TEST(AnalyticsTest, EventsAreAppendedAcrossInstancesAndAfterACutLine) {
  test::TempDir dir;
  auto file = dir / "analytics.jsonl";
  Analytics(file).Record("SocialMediaConnect", {{"network", "Facebook"}});
  // A crash in the middle of a line leaves it unfinished.
  std::string text = FileSystem::ReadText(file).value_or("") + "{\"event\":\"Soc";
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, text));
  // The file now ends without a line break. The new event has to start on its own line, or it
  // would merge with the cut text and both would be unreadable; hence three lines, with the middle
  // one discarded.
  Analytics(file).Record("SocialMediaShared", {{"level", 5}});
  std::vector<nlohmann::json> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "SocialMediaConnect");
  EXPECT_TRUE(lines[1].is_discarded());
  EXPECT_EQ(lines[2]["event"], "SocialMediaShared");
}

TEST(AnalyticsTest, AWriteFailureIsLoggedAndTheEventStillKept) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "analytics.jsonl");  // a folder where the file should be
  Analytics analytics(dir / "analytics.jsonl");
  test::LogCapture log;
  // The text is also invalid UTF-8, so this one call meets both a bad value and a target that
  // cannot be opened.
  analytics.Record("LevelCompleted", {{"text", std::string("bad \xff utf-8")}});
  EXPECT_TRUE(log.Contains("LevelCompleted"));
  EXPECT_EQ(analytics.Events().size(), 1u);
}

TEST(AnalyticsTest, InvalidTextIsWrittenWithReplacementCharacters) {
  test::TempDir dir;
  Analytics analytics(dir / "analytics.jsonl");
  analytics.Record("SocialMediaInvitation", {{"name", std::string("caf\xe9")}});
  std::vector<nlohmann::json> lines = Lines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  // The lone byte E9 is not valid UTF-8 and becomes U+FFFD, whose encoding is EF BF BD.
  EXPECT_EQ(lines[0]["values"]["name"], "caf\xEF\xBF\xBD");
}

TEST(AnalyticsTest, ALargeFileIsRotated) {
  test::TempDir dir;
  auto file = dir / "analytics.jsonl";
  Analytics analytics(file, 200);
  for (int i = 0; i < 10; ++i) analytics.Record("LevelCompleted", {{"i", i}});
  auto previous = file;
  previous += ".1";
  EXPECT_TRUE(FileSystem::Exists(previous));
  // The extra 100 bytes allow for one event line beyond the 200 byte limit.
  EXPECT_LE(FileSystem::ReadText(file).value_or("").size(), 200u + 100u);
  std::vector<nlohmann::json> lines = Lines(file);
  ASSERT_FALSE(lines.empty());
  // The newest event must be in the current file, not in the one moved to ".1".
  EXPECT_EQ(lines.back()["values"]["i"], 9);
}

}  // namespace
}  // namespace vx
