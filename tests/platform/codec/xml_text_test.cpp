/*
 * Parses small XML texts into a pugixml document and checks both outcomes: a readable tree with no
 * warning, or a refusal whose warning carries the name that the caller passed in.
 */
#include "platform/codec/xml_text.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace vx {
namespace {

TEST(XmlTextTest, ReadsTextWithAByteOrderMarkAndIndentedDeclaration) {
  // XML allows nothing but a byte order mark before the declaration, yet the third text has a line
  // break and blanks there and must still parse.
  for (const char* text : {"<?xml version=\"1.0\"?><Worlds><World id=\"1\"/></Worlds>",
                           "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Worlds><World id=\"1\"/></Worlds>",
                           "\xEF\xBB\xBF\r\n   <?xml version=\"1.0\"?>\n  <Worlds>\n    <World id=\"1\"/>\n  </Worlds>\n",
                           "\n\t<Worlds><World id=\"1\"/></Worlds>"}) {
    pugi::xml_document doc;
    test::LogCapture log;
    ASSERT_TRUE(XmlText::Parse(text, doc, "Files/Worlds")) << text;
    EXPECT_EQ(doc.child("Worlds").child("World").attribute("id").as_int(), 1);
    EXPECT_TRUE(log.Warnings().empty());
  }
}

TEST(XmlTextTest, BrokenTextGivesAWarningNamingTheFileAndOffset) {
  const std::pair<const char*, const char*> cases[] = {
      {"<Worlds><World></Worlds>", "offset"},
      {"", "No document element"},
      {"\xEF\xBB\xBF  not xml", "offset"},
  };
  for (const auto& [text, detail] : cases) {
    pugi::xml_document doc;
    test::LogCapture log;
    EXPECT_FALSE(XmlText::Parse(text, doc, "Scores.xml of episode 1-2"));
    EXPECT_TRUE(log.Contains("Scores.xml of episode 1-2")) << text;
    EXPECT_TRUE(log.Contains(detail)) << text;
    // pugixml keeps what it read before an error, so a failed parse has to empty the document.
    EXPECT_FALSE(doc.first_child());
  }
}

}  // namespace
}  // namespace vx
