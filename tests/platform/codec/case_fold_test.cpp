#include "platform/codec/case_fold.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(CaseFoldTest, MatchesAcrossCaseInEveryScriptAndAcrossComposedForms) {
  struct Case {
    const char* haystack;
    const char* needle;
    bool found;
  } cases[] = {
      {"Élodie Martín", "élodie", true},
      {"Élodie Martín", "MARTÍN", true},
      {"ÁNGEL", "ángel", true},
      {"Ñandú", "ñan", true},
      {"Straße", "STRASSE", true},                 // ß folds to "ss"
      {"ΟΔΥΣΣΕΑΣ", "οδυσσεας", true},              // final sigma folds like any sigma
      {"E\xCC\x81lodie", "élodie", true},          // E + combining acute is É
      {"Élodie", "e\xCC\x81lo", true},
      {"Banana Jones", "ban", true},
      {"Élodie", "elodie", false},                 // folding keeps the accents: é is not e
      {"Cherry Lee", "", true},
      {"", "a", false},
      {"Bad \xFF byte", "BAD", true},              // malformed bytes do not stop the search
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaseFold::Contains(c.haystack, c.needle), c.found) << c.haystack << " / " << c.needle;
  EXPECT_EQ(CaseFold::Fold("ÉLODIE"), "élodie");
}

TEST(CaseFoldTest, ASearchKeyLeavesTheAccentsOutToo) {
  struct Case {
    const char* haystack;
    const char* needle;
    bool found;
  } cases[] = {
      {"Élodie Martín", "elodie", true}, {"ÁNGEL SOTO", "angel", true}, {"Ángel", "ÁNGEL", true},
      {"Ñandú", "nandu", true},          {"Zoë", "zoe", true},          {"Banana Jones", "ána", true},
      {"Cherry Lee", "cherie", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CaseFold::Contains(c.haystack, c.needle, true), c.found) << c.haystack << " / " << c.needle;
  EXPECT_EQ(CaseFold::SearchKey("Élodie MARTÍN"), "elodie martin");
}

}  // namespace
}  // namespace vx
