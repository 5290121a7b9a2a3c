/*
 * Checks how DeviceId creates an identifier, stores it in a folder's "device-id" file and reads it
 * back. A second instance on the same folder stands for the next run of the program, and
 * LogCapture shows whether a problem was reported.
 */
#include "platform/services/device_id.h"

#include <gtest/gtest.h>

#include "platform/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(DeviceIdTest, IsMadeOnceAndThenTheSameInEveryInstance) {
  test::TempDir dir;
  DeviceId first(dir.path());
  EXPECT_TRUE(DeviceId::IsWellFormed(first.Value())) << first.Value();
  // The file holds the identifier and one line break, which reading has to strip again.
  EXPECT_EQ(FileSystem::ReadText(dir / "device-id"), first.Value() + "\n");
  EXPECT_EQ(DeviceId(dir.path()).Value(), first.Value());
}

TEST(DeviceIdTest, EachDeviceGetsItsOwnIdentifier) {
  test::TempDir a;
  test::TempDir b;
  EXPECT_NE(DeviceId(a.path()).Value(), DeviceId(b.path()).Value());
}

TEST(DeviceIdTest, AMalformedStoredValueIsReplaced) {
  // The values are empty, free text, upper case, 31 digits, 33 digits, and 32 characters with a
  // 'g' among them. Well formed therefore means exactly 32 lower-case hexadecimal digits.
  for (const char* stored : {"", "not an id", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde",
                             "0123456789abcdef0123456789abcdef0", "0123456789abcdeg0123456789abcdef"}) {
    test::TempDir dir;
    ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "device-id", stored));
    test::LogCapture log;
    DeviceId id(dir.path());
    EXPECT_TRUE(DeviceId::IsWellFormed(id.Value())) << stored;
    EXPECT_NE(id.Value(), stored);
    EXPECT_FALSE(log.Warnings().empty()) << stored;
    EXPECT_EQ(DeviceId(dir.path()).Value(), id.Value()) << "the replacement is stored";
  }
}

TEST(DeviceIdTest, AStoredValueWithALineBreakIsKept) {
  test::TempDir dir;
  // The line break is removed before the length is judged; otherwise these 32 digits would count
  // as 34 characters and be replaced.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "device-id", "00112233445566778899aabbccddeeff\r\n"));
  EXPECT_EQ(DeviceId(dir.path()).Value(), "00112233445566778899aabbccddeeff");
}

TEST(DeviceIdTest, AnUnwritableFolderStillGivesAnIdentifierForThisRun) {
  test::TempDir dir;
  // A regular file in the folder's place makes storing fail even for root, whom folder permissions
  // would not stop.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(dir / "file", "x"));
  test::LogCapture log;
  DeviceId id(dir / "file");  // a file where the folder should be
  EXPECT_TRUE(DeviceId::IsWellFormed(id.Value()));
  EXPECT_TRUE(log.Contains("could not be stored"));
}

}  // namespace
}  // namespace vx
