/*
 * Checks how a language code is worked out from the locale variables of the process. The fixture
 * starts each test with the four variables unset, so the machine's own language has no effect. One
 * test fills them row by row and builds a fresh SystemLanguage each time; the other lays an
 * override over LANG and lifts it again.
 */
#include "platform/services/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/log_capture.h"

namespace vx {
namespace {

// Saves the locale variables, clears them, and puts them back at the end.
class SystemLanguageTest : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  SystemLanguageTest() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // getenv returns a pointer into the environment, so the text is copied before unsetenv can
      // invalidate it. An empty optional means unset, which is kept apart from set but empty.
      saved_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  ~SystemLanguageTest() override {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(SystemLanguageTest, ReadsTheFirstUsableVariableInOrder) {
  struct Case {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* expected;
  };
  // In the row with "", "POSIX", "es_ES.UTF-8" and "fr_FR", the first two are passed over and the
  // third decides, giving "es" although LANG says French. A LANGUAGE list is read from the left,
  // and its empty entries are skipped.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "POSIX", "en"},
      {"es:fr", nullptr, nullptr, "de_DE.UTF-8", "es"},
      {":fr_CA", nullptr, nullptr, "de_DE", "fr"},
      {"", "POSIX", "es_ES.UTF-8", "fr_FR", "es"},
      {nullptr, "C", nullptr, "fr_FR", "fr"},
      {nullptr, "de_DE@euro", "es_ES", "fr_FR", "de"},
      {nullptr, "", "", "it", "it"},
      {"C", nullptr, nullptr, "es_MX", "es"},
      {nullptr, nullptr, nullptr, "pt-BR", "pt"},
      {nullptr, nullptr, nullptr, "FR_fr", "fr"},
      {nullptr, nullptr, nullptr, "eng", "en"},
      {nullptr, nullptr, nullptr, "1a_XX", "en"},
  };
  for (const Case& c : cases) {
    // Same order as kNames, because the loop below pairs them by index.
    const char* values[] = {c.language, c.lc_all, c.lc_messages, c.lang};
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (values[i]) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    EXPECT_EQ(SystemLanguage().Code(), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lc_all ? c.lc_all : "(unset)")
        << " LC_MESSAGES=" << (c.lc_messages ? c.lc_messages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

TEST_F(SystemLanguageTest, TheOverrideWinsUntilCleared) {
  setenv("LANG", "fr_FR.UTF-8", 1);
  SystemLanguage language;
  EXPECT_TRUE(language.SetOverride("ES"));
  EXPECT_EQ(language.Code(), "es");
  {
    test::LogCapture log;
    EXPECT_FALSE(language.SetOverride("spanish"));
    EXPECT_TRUE(log.Contains("spanish"));
  }
  // The refused value leaves the earlier override in force.
  EXPECT_EQ(language.Code(), "es");
  EXPECT_TRUE(language.SetOverride(std::nullopt));
  EXPECT_EQ(language.Code(), "fr");
}

}  // namespace
}  // namespace vx
