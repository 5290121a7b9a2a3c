/*
 * Checks on real files in a temporary directory that a write cut short leaves the old content,
 * that a broken file is moved away and not lost, and that leftover temporaries are cleaned up. A
 * simulated crash makes the write stop between writing the temporary and renaming it, which is how
 * both the failure and the leftovers are produced.
 */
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
  // The switch stays on for later writes until it is turned off, so it has to be reset before any
  // write that should succeed.
  FileSystem::SimulateCrashBeforeRename(true);
  EXPECT_FALSE(FileSystem::WriteTextAtomic(file, "new"));
  FileSystem::SimulateCrashBeforeRename(false);
  // value_or turns a missing file into a plain mismatch instead of an access to an empty optional.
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

TEST(FileSystemTest, TemporariesLeftByKilledWritesAreRemovedAndNothingElse) {
  test::TempDir dir;
  FileSystem::SimulateCrashBeforeRename(true);  // a kill between the write and the rename
  // The return value is ignored because this write is meant to fail; what matters is the temporary
  // it leaves, named after the target plus ".tmp".
  FileSystem::WriteTextAtomic(dir / "preferences.json", "{}");
  FileSystem::WriteTextAtomic(dir / "World1/Episode2/Scores.xml", "<Levels/>");
  FileSystem::SimulateCrashBeforeRename(false);
  ASSERT_TRUE(FileSystem::Exists(dir / "World1/Episode2/Scores.xml.tmp"));
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "World1/Episode1/Scores.xml", "<Levels/>"));
  std::filesystem::create_directories(dir / "folder.tmp");   // not a file: left alone
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "a/b/c/d/e/deep.tmp", "x"));  // beyond the depth looked at
  test::LogCapture log;
  // Two are removed: the preferences and Episode2 leftovers. The directory and the file five
  // folders down also end in ".tmp" but stay.
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(dir.path()), 2);
  EXPECT_FALSE(FileSystem::Exists(dir / "preferences.json.tmp"));
  EXPECT_FALSE(FileSystem::Exists(dir / "World1/Episode2/Scores.xml.tmp"));
  EXPECT_TRUE(FileSystem::Exists(dir / "World1/Episode1/Scores.xml"));
  EXPECT_TRUE(FileSystem::Exists(dir / "folder.tmp"));
  EXPECT_TRUE(FileSystem::Exists(dir / "a/b/c/d/e/deep.tmp"));
  // A directory that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(dir / "missing"), 0);
}

}  // namespace
}  // namespace vx
