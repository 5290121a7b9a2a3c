#pragma once
#include <pugixml.hpp>

#include <string_view>

namespace vx {

/// Parsing of XML text from data files and answers.
class XmlText {
 public:
  /// Parses `text` into `doc`, accepting a UTF-8 byte-order mark and whitespace before the
  /// declaration. On failure logs a warning naming `what` with pugixml's description and the
  /// byte offset, leaves `doc` empty and returns false.
  static bool Parse(std::string_view text, pugi::xml_document& doc, std::string_view what);
};

}  // namespace vx
