#include "platform/core/file_system.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(FileSystemTest, AtomicWriteSurvivesCrashBeforeRename) {
  test::TempDir dir;
  auto file = dir / "sub/prefs.json";
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "old"));
  FileSystem::SimulateCrashBeforeRename(true);
  EXPECT_FALSE(FileSystem::WriteTextAtomic(file, "new"));
  FileSystem::SimulateCrashBeforeRename(false);
  EXPECT_EQ(FileSystem::ReadText(file).value_or(""), "old");
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "new"));
  EXPECT_EQ(FileSystem::ReadText(file).value_or(""), "new");
}

TEST(FileSystemTest, SetAsideKeepsTheBrokenFileUnderAnotherName) {
  test::TempDir dir;
  auto file = dir / "Scores.xml";
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "<broken"));
  test::LogCapture log;
  auto aside = FileSystem::SetAside(file, "unreadable score file");
  ASSERT_TRUE(aside.has_value());
  EXPECT_FALSE(FileSystem::Exists(file));
  EXPECT_EQ(FileSystem::ReadText(*aside).value_or(""), "<broken");
  EXPECT_TRUE(log.Contains("unreadable score file"));
}

}  // namespace
}  // namespace vx
