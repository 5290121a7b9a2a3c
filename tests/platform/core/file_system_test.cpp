/*
 * Checks writing, reading, setting aside and cleaning up files, each test in a temporary directory
 * of its own. Writes go to a ".tmp" name beside the target and are then renamed, and a simulated
 * crash stops them between the two steps. Reads report a refusal with its reason, and player files
 * that are refused as foreign are also moved out of the way. FIFOs, device links and folders stand
 * in for files to show that none of them blocks or misleads these paths.
 */
#include "platform/core/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(FileSystemTest, AtomicWriteSurvivesCrashBeforeRename) {
  test::TempDir dir;
  auto file = dir / "sub/prefs.json";
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "old"));
  // The switch stays on for later writes until it is turned off, so each test that sets it must
  // also clear it.
  FileSystem::SimulateCrashBeforeRename(true);
  EXPECT_FALSE(FileSystem::WriteTextAtomic(file, "new"));
  FileSystem::SimulateCrashBeforeRename(false);
  // The failed write got no further than the temporary name, so the target still holds the earlier
  // text in full.
  EXPECT_EQ(FileSystem::ReadText(file).value_or(""), "old");
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "new"));
  EXPECT_EQ(FileSystem::ReadText(file).value_or(""), "new");
}

// Special files in a file's place: none may hang a read or grow memory without end.
TEST(FileSystemTest, ReadsOnlyRegularFilesWithinTheirLimit) {
  test::TempDir dir;
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "small", "1234"));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  // Links are followed and judged by what they lead to: this one reads like the file itself, while
  // the one to /dev/zero is refused as a device.
  std::filesystem::create_symlink(dir / "small", dir / "link-to-small");
  std::filesystem::create_directories(dir / "folder");
  using Refusal = FileRead::Refusal;
  // The limit is inclusive: the 4-byte file is read with a limit of 4 and refused with 3. The text
  // in why need only occur somewhere in the reported reason.
  struct Case {
    const char* name;
    std::uintmax_t limit;
    Refusal refusal;
    const char* why;
  } cases[] = {
      {"small", 4, Refusal::None, ""},
      {"link-to-small", 4, Refusal::None, ""},
      {"small", 3, Refusal::TooLarge, "holds 4 bytes, more than the 3 bytes"},
      {"fifo", 1 << 20, Refusal::NotAFile, "is a FIFO, not a file"},
      {"zero", 1 << 20, Refusal::NotAFile, "is a character device, not a file"},
      {"folder", 1 << 20, Refusal::NotAFile, "is a folder, not a file"},
      {"none", 1 << 20, Refusal::Missing, "does not exist"},
  };
  for (const Case& c : cases) {
    // A read that blocks (a FIFO without a writer) must not hang the test either.
    auto pending = std::async(std::launch::async, [&] { return FileSystem::Read(dir / c.name, c.limit); });
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.name << " hangs";
    FileRead read = pending.get();
    EXPECT_EQ(read.refusal, c.refusal) << c.name << ": " << read.why;
    EXPECT_NE(read.why.find(c.why), std::string::npos) << c.name << ": " << read.why;
    // Bytes are present exactly when nothing was refused, so a caller can test either one.
    EXPECT_EQ(read.bytes.has_value(), c.refusal == Refusal::None) << c.name;
  }
  EXPECT_EQ(FileSystem::Read(dir / "small", 4).bytes.value_or(""), "1234");
}

TEST(FileSystemTest, APlayerFileThatIsNoFileIsRefusedAndSetAside) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "Scores.xml").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "device-id");
  test::LogCapture log;
  for (const char* name : {"Scores.xml", "device-id"}) {
    FileRead read = FileSystem::ReadPlayerFile(dir / name, 1 << 20, "score file");
    EXPECT_TRUE(read.IsForeign()) << name;
    // symlink_status looks at the directory entry itself; a plain exists would follow the link and
    // ask about /dev/zero instead.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name << " is still in place";
  }
  // Both entries must still be in the folder under a ".broken-" name: setting aside renames, it
  // does not delete.
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    aside += entry.path().filename().string().find(".broken-") != std::string::npos;
  EXPECT_EQ(aside, 2);
  EXPECT_TRUE(log.Contains("score file refused: it is a FIFO, not a file"));
  // The next write puts a real file where the FIFO was, whatever stands under its temporary name
  // (a FIFO would block the write, a link would carry it elsewhere).
  ASSERT_EQ(::mkfifo((dir / "Scores.xml.tmp").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "elsewhere", dir / "device-id.tmp");
  EXPECT_TRUE(FileSystem::WriteTextAtomic(dir / "Scores.xml", "<Levels/>"));
  EXPECT_TRUE(FileSystem::WriteTextAtomic(dir / "device-id", "0123"));
  // The link's target did not exist before, so finding it now would mean the write had gone
  // through the link.
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
  // The same call that refused the FIFO now returns the text, so the name is usable again after
  // one write.
  EXPECT_EQ(FileSystem::ReadPlayerFile(dir / "Scores.xml", 1 << 20, "score file").bytes.value_or(""), "<Levels/>");
}

TEST(FileSystemTest, SetAsideKeepsTheBrokenFileUnderAnotherName) {
  test::TempDir dir;
  auto file = dir / "Scores.xml";
  ASSERT_TRUE(FileSystem::WriteTextAtomic(file, "<broken"));
  test::LogCapture log;
  auto aside = FileSystem::SetAside(file, "unreadable score file");
  ASSERT_TRUE(aside.has_value());
  EXPECT_FALSE(FileSystem::Exists(file));
  // The returned path is the file's new name, and its contents must have moved there unchanged for
  // someone to recover.
  EXPECT_EQ(FileSystem::ReadText(*aside).value_or(""), "<broken");
  EXPECT_TRUE(log.Contains("unreadable score file"));
}

TEST(FileSystemTest, TemporariesLeftByKilledWritesAreRemovedAndNothingElse) {
  test::TempDir dir;
  FileSystem::SimulateCrashBeforeRename(true);  // a kill between the write and the rename
  FileSystem::WriteTextAtomic(dir / "preferences.json", "{}");
  FileSystem::WriteTextAtomic(dir / "World1/Episode2/Scores.xml", "<Levels/>");
  FileSystem::SimulateCrashBeforeRename(false);
  // Makes sure the simulated kill did leave a temporary where the cleanup is to find it; without
  // one the count below would prove nothing.
  ASSERT_TRUE(FileSystem::Exists(dir / "World1/Episode2/Scores.xml.tmp"));
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "World1/Episode1/Scores.xml", "<Levels/>"));
  std::filesystem::create_directories(dir / "folder.tmp");   // not a file: left alone
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "a/b/c/d/e/deep.tmp", "x"));  // beyond the depth looked at
  test::LogCapture log;
  // The two are the temporaries of preferences.json and of Episode2's scores. The folder and the
  // deep file end in ".tmp" too, but must be neither counted nor removed.
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(dir.path()), 2);
  EXPECT_FALSE(FileSystem::Exists(dir / "preferences.json.tmp"));
  EXPECT_FALSE(FileSystem::Exists(dir / "World1/Episode2/Scores.xml.tmp"));
  EXPECT_TRUE(FileSystem::Exists(dir / "World1/Episode1/Scores.xml"));
  EXPECT_TRUE(FileSystem::Exists(dir / "folder.tmp"));
  EXPECT_TRUE(FileSystem::Exists(dir / "a/b/c/d/e/deep.tmp"));
  // A folder that does not exist counts as nothing to clean, not as an error.
  EXPECT_EQ(FileSystem::RemoveStaleTemporaries(dir / "missing"), 0);
}

}  // namespace
}  // namespace vx
