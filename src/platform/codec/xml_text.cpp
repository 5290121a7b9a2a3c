#include "platform/codec/xml_text.h"

#include <string>

#include "platform/core/log.h"

namespace vx {

bool XmlText::Parse(std::string_view text, pugi::xml_document& doc, std::string_view what) {
  doc.reset();
  size_t start = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  // pugixml refuses a declaration that is not at the very start, so leading blanks go too.
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\r' ||
                                 text[start] == '\n')) {
    ++start;
  }
  std::string_view body = text.substr(start);
  pugi::xml_parse_result result =
      doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  if (result) return true;
  doc.reset();
  Log::Warning(std::string(what) + ": XML could not be read: " + result.description() + " at offset " +
               std::to_string(static_cast<size_t>(result.offset) + start));
  return false;
}

}  // namespace vx
