/*
 * Checks a typed key-value store kept as one JSON file with a second copy beside it. Setters
 * change values in memory, Save writes them out, and a new Preferences on the same path shows what
 * really reached the disk. The damage cases write broken content straight to those files, then use
 * origin() to learn whether the values came from the file, the copy, a merge of what still reads,
 * or nowhere.
 */
#include "platform/services/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/file_system.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

// GoogleTest builds a new fixture object for each test, so tests share no folder and can run in
// any order.
class PreferencesTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir / "preferences.json"; }
  std::filesystem::path Copy() const { return dir / "preferences.json.bak"; }
  // Files in the folder other than the preferences and their second copy (set-aside files, temporaries).
  std::vector<std::string> OtherFiles() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      // Both sides are built from the same folder path, so comparing whole paths works. Callers
      // get bare names and must join them with dir again.
      if (entry.path() != File() && entry.path() != Copy()) out.push_back(entry.path().filename().string());
    }
    return out;
  }
  test::TempDir dir;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndANewInstanceWithTheirTypes) {
  {
    Preferences prefs(File());
    prefs.SetString("Language", "fr");
    prefs.SetString("Empty", "");
    prefs.SetString("Text", "é \"quoted\"\nline");
    prefs.SetInt("UserLoggedIn", 1);
    // The magnitude of this value does not fit an int, so parsing the digits first and negating
    // afterwards would fail here.
    prefs.SetInt("Negative", std::numeric_limits<int>::min());
    // 0.1f has no exact binary form. The exact comparison after reloading holds only if enough
    // digits are written to give back the same float.
    prefs.SetFloat("MusicVolLin", 0.1f);
    prefs.SetFloat("Whole", 3.0f);
    prefs.SetFloat("MusicVol", -80.0f);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
  }
  Preferences again(File());
  EXPECT_EQ(again.GetString("Language"), "fr");
  EXPECT_TRUE(again.HasKey("Empty"));
  // The default "x" tells a stored empty string from an absent key.
  EXPECT_EQ(again.GetString("Empty", "x"), "");
  EXPECT_EQ(again.GetString("Text"), "é \"quoted\"\nline");
  EXPECT_EQ(again.GetInt("UserLoggedIn"), 1);
  EXPECT_EQ(again.GetInt("Negative"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.GetFloat("MusicVolLin"), 0.1f);
  EXPECT_EQ(again.GetFloat("Whole"), 3.0f);  // stays a float though it is whole
  // The file must keep 3.0 distinct from the integer 3, otherwise this would return 3 instead of
  // the default.
  EXPECT_EQ(again.GetInt("Whole", -1), -1);
  EXPECT_EQ(again.GetFloat("MusicVol"), -80.0f);
}

TEST_F(PreferencesTest, AGetterOfAnotherTypeOrAMissingKeyGivesTheDefault) {
  Preferences prefs(File());
  prefs.SetString("s", "12");
  prefs.SetInt("i", 12);
  prefs.SetFloat("f", 12.5f);
  // Nothing is converted, even though "12" would parse as a number. Each default differs from the
  // stored value, so a conversion would show.
  EXPECT_EQ(prefs.GetInt("s", -1), -1);
  EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("i", "def"), "def");
  EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetInt("f", -1), -1);
  EXPECT_EQ(prefs.GetString("missing", "def"), "def");
  EXPECT_EQ(prefs.GetInt("missing", 7), 7);
  // Setting another type replaces the value and its type.
  prefs.SetInt("s", 5);
  EXPECT_EQ(prefs.GetInt("s"), 5);
  EXPECT_EQ(prefs.GetString("s", "def"), "def");
}

TEST_F(PreferencesTest, GetTextShowsEachValueAsWritten) {
  Preferences prefs(File());
  prefs.SetInt("i", -42);
  prefs.SetFloat("f", 0.75f);
  prefs.SetFloat("tenth", 0.1f);
  prefs.SetFloat("whole", 2.0f);
  prefs.SetString("s", "hello");
  EXPECT_EQ(prefs.GetText("i"), "-42");
  EXPECT_EQ(prefs.GetText("f"), "0.75");
  // Widened to double, 0.1f is about 0.100000001, so the text has to be the short form that still
  // names the float.
  EXPECT_EQ(prefs.GetText("tenth"), "0.1");
  EXPECT_EQ(prefs.GetText("whole"), "2");
  EXPECT_EQ(prefs.GetText("s"), "hello");
  // The result is an optional, which keeps an absent key apart from a stored empty string.
  EXPECT_FALSE(prefs.GetText("missing").has_value());
}

TEST_F(PreferencesTest, DeletionsAreWrittenByTheNextSave) {
  Preferences prefs(File());
  prefs.SetInt("a", 1);
  prefs.SetInt("b", 2);
  ASSERT_TRUE(prefs.Save());
  prefs.DeleteKey("a");
  EXPECT_FALSE(prefs.HasKey("a"));
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(Preferences(File()).HasKey("a"));
  EXPECT_TRUE(Preferences(File()).HasKey("b"));
  prefs.DeleteAll();
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(Preferences(File()).HasKey("b"));
}

TEST_F(PreferencesTest, ChangesAreNotWrittenBeforeSave) {
  Preferences prefs(File());
  prefs.SetInt("a", 1);
  EXPECT_FALSE(FileSystem::Exists(File()));
  EXPECT_FALSE(Preferences(File()).HasKey("a"));
}

TEST_F(PreferencesTest, AFileThatIsNotAJsonObjectIsSetAsideAndTheStoreStartsEmpty) {
  // Covers an empty file, valid JSON whose top level is an array or a string, and bytes that are
  // no JSON at all.
  for (const char* text : {"", "[1, 2]", "\"text\"", "\x01\x02garbage"}) {
    ASSERT_TRUE(FileSystem::WriteTextAtomic(File(), text));
    // From the second round on, the previous round's save has left a copy with "es" in it. If it
    // stayed, the store would be restored from it and the origin would not be Lost.
    std::filesystem::remove(Copy());  // no second copy to fall back on
    test::LogCapture log;
    Preferences prefs(File());
    EXPECT_FALSE(prefs.HasKey("Language")) << text;
    EXPECT_EQ(prefs.origin(), Preferences::Origin::Lost);
    EXPECT_FALSE(log.Warnings().empty()) << text;
    EXPECT_FALSE(FileSystem::Exists(File())) << "the broken file is kept aside: " << text;
    std::vector<std::string> others = OtherFiles();
    ASSERT_EQ(others.size(), 1u) << text;
    EXPECT_NE(others[0].find("preferences.json.broken-"), std::string::npos);
    // The store works and a save replaces the broken file.
    prefs.SetString("Language", "es");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(File()).GetString("Language"), "es");
    // Clears the set-aside file so the next round again finds exactly one.
    std::filesystem::remove(dir / others[0]);
  }
}

// Both copies damaged: every key that still reads is kept (the file's own value first), the keys
// whose values do not are named, and both damaged files are kept aside.
TEST_F(PreferencesTest, BothCopiesDamagedKeepEveryValueThatStillReads) {
  {
    Preferences prefs(File());
    prefs.SetString("Theme", "VFbmcGa72jY=");
    prefs.SetString("MaxLevelsInfo", "psAVgoJCvCE=");
    prefs.SetString("Language", "fr");
    prefs.SetFloat("MusicVolLin", 0.5f);
    prefs.SetInt("UserLoggedIn", 1);
    ASSERT_TRUE(prefs.Save());
  }
  std::string text = FileSystem::ReadText(File()).value_or("");
  std::string main = text, copy = text;
  // find gives the index of the "p", so one less is the opening quote of the MaxLevelsInfo value.
  main[main.find("psAV") - 1] = '#';          // a quote of one value gone: not JSON any more
  // Language and MaxLevelsInfo must be written before MusicVolLin: the next line searches for "fr"
  // in what is left, and MaxLevelsInfo can be restored only from this copy.
  copy.resize(copy.find("\"MusicVolLin\""));   // cut short before its last keys
  copy.replace(copy.find("fr"), 2, "es");      // an older copy: the file's own value wins
  ASSERT_TRUE(FileSystem::WriteTextAtomic(File(), main));
  ASSERT_TRUE(FileSystem::WriteTextAtomic(Copy(), copy));
  test::LogCapture log;
  Preferences prefs(File());
  EXPECT_EQ(prefs.origin(), Preferences::Origin::Salvaged);
  EXPECT_EQ(prefs.GetString("Theme"), "VFbmcGa72jY=");
  EXPECT_EQ(prefs.GetString("MaxLevelsInfo"), "psAVgoJCvCE=") << "restored from the copy";
  EXPECT_EQ(prefs.GetString("Language"), "fr");
  EXPECT_EQ(prefs.GetFloat("MusicVolLin"), 0.5f);
  EXPECT_EQ(prefs.GetInt("UserLoggedIn"), 1);
  EXPECT_TRUE(prefs.UnrestoredKeys().empty());
  EXPECT_EQ(OtherFiles().size(), 2u) << "both damaged files are kept aside";
  // The same value damaged in both: named as lost.
  copy = main;
  // Both files are written anew because opening the store above set the damaged ones aside.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(File(), main));
  ASSERT_TRUE(FileSystem::WriteTextAtomic(Copy(), copy));
  Preferences lost(File());
  EXPECT_EQ(lost.origin(), Preferences::Origin::Salvaged);
  EXPECT_FALSE(lost.HasKey("MaxLevelsInfo"));
  EXPECT_EQ(lost.UnrestoredKeys(), std::vector<std::string>{"MaxLevelsInfo"});
  ASSERT_TRUE(lost.Save());
  EXPECT_EQ(Preferences(File()).GetString("Theme"), "VFbmcGa72jY=");
}

// Setting what is stored already is no change: a full or read-only disk then fails nothing.
TEST_F(PreferencesTest, ASaveWithNothingChangedWritesNothing) {
  Preferences prefs(File());
  prefs.SetString("Theme", "coins");
  prefs.SetInt("UserLoggedIn", 1);
  prefs.SetFloat("MusicVolLin", 0.25f);
  ASSERT_TRUE(prefs.Save());
  // A folder where the temporary file goes: every write fails as on a full disk.
  std::filesystem::create_directories(dir / "preferences.json.tmp" / "x");
  // These calls repeat stored values or delete a key that was never set, so none may mark the
  // store as changed.
  prefs.SetString("Theme", "coins");
  prefs.SetInt("UserLoggedIn", 1);
  prefs.SetFloat("MusicVolLin", 0.25f);
  prefs.DeleteKey("Absent");
  EXPECT_FALSE(prefs.HasUnsavedChanges());
  test::LogCapture log;
  EXPECT_TRUE(prefs.Save());
  EXPECT_TRUE(log.Warnings().empty());
  prefs.SetInt("UserLoggedIn", 0);
  // The inner folder "x" keeps the blocking folder non-empty, so a plain remove cannot clear the
  // way for the write.
  EXPECT_FALSE(prefs.Save()) << "a real change still fails on a full disk";
}

TEST_F(PreferencesTest, ALostFileIsRecoveredFromItsSecondCopy) {
  {
    Preferences prefs(File());
    prefs.SetString("Theme", "coins");
    prefs.SetInt("UserLoggedIn", 1);
    ASSERT_TRUE(prefs.Save());
  }
  // One save leaves both files with the same text, so the copy holds the current values rather
  // than those of an earlier save.
  EXPECT_EQ(FileSystem::ReadText(Copy()), FileSystem::ReadText(File()));
  struct Case {
    const char* name;
    // ASSERT_TRUE needs a function returning void, and a failure leaves only the lambda, not the
    // whole test.
    std::function<void()> damage;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(File()); }},
      {"cut short", [&] { ASSERT_TRUE(FileSystem::WriteTextAtomic(File(), "{\"Theme\": \"co")); }},
      {"a folder in its place", [&] {
         // create_directory does not replace a regular file, so the file has to go first.
         std::filesystem::remove(File());
         std::filesystem::create_directory(File());
       }},
  };
  // Each round relies on the save of the round before to have put back both the file and its copy.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    test::LogCapture log;
    Preferences prefs(File());
    EXPECT_EQ(prefs.origin(), Preferences::Origin::Backup);
    EXPECT_EQ(prefs.GetString("Theme"), "coins");
    EXPECT_EQ(prefs.GetInt("UserLoggedIn"), 1);
    EXPECT_TRUE(log.Contains("recovered"));
    EXPECT_TRUE(prefs.HasUnsavedChanges()) << "the next save puts the file back";
    // A file cannot be renamed over a folder, so one still standing there is removed before
    // saving.
    if (std::filesystem::is_directory(File())) std::filesystem::remove(File());
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(File()).origin(), Preferences::Origin::File);
    // A set-aside entry may be a folder, which remove_all handles as well as a file.
    for (const auto& other : OtherFiles()) std::filesystem::remove_all(dir / other);
  }
}

TEST_F(PreferencesTest, EntriesOfUnknownTypesAreDroppedAndTheRestKept) {
  // Written as raw text because the setters take only strings, ints and floats. "Huge" is a whole
  // number above 2147483647, the largest 32-bit int, and is dropped rather than clamped.
  ASSERT_TRUE(FileSystem::WriteTextAtomic(
      File(), "{\"Language\":\"fr\",\"Flag\":true,\"List\":[1],\"Nothing\":null,\"Huge\":99999999999,\"MusicVol\":-3.5}"));
  test::LogCapture log;
  Preferences prefs(File());
  EXPECT_EQ(prefs.GetString("Language"), "fr");
  EXPECT_EQ(prefs.GetFloat("MusicVol"), -3.5f);
  for (const char* dropped : {"Flag", "List", "Nothing", "Huge"}) {
    EXPECT_FALSE(prefs.HasKey(dropped)) << dropped;
    EXPECT_TRUE(log.Contains(dropped)) << dropped;
  }
  // A file that parses as an object stays in place even when some of its entries are dropped.
  EXPECT_TRUE(FileSystem::Exists(File()));
}

TEST_F(PreferencesTest, ACrashBetweenWriteAndRenameKeepsThePreviousContent) {
  Preferences prefs(File());
  prefs.SetString("Language", "fr");
  ASSERT_TRUE(prefs.Save());
  prefs.SetString("Language", "es");
  FileSystem::SimulateCrashBeforeRename(true);
  bool saved = prefs.Save();
  // The switch is static and outlasts this object, so it is turned off before any check and before
  // other stores save.
  FileSystem::SimulateCrashBeforeRename(false);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  EXPECT_EQ(Preferences(File()).GetString("Language"), "fr");
}

TEST_F(PreferencesTest, ANonFiniteFloatIsRefused) {
  Preferences prefs(File());
  prefs.SetFloat("v", 0.5f);
  test::LogCapture log;
  // JSON has no notation for infinity or NaN. Each refused call logs one warning and leaves the
  // earlier 0.5 untouched.
  prefs.SetFloat("v", std::numeric_limits<float>::infinity());
  prefs.SetFloat("v", std::nanf(""));
  EXPECT_EQ(prefs.GetFloat("v"), 0.5f);
  EXPECT_EQ(log.Warnings().size(), 2u);
}

}  // namespace
}  // namespace vx
