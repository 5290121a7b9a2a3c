/*
 * Reads numbers and XML from data files without throwing on malformed text: bad input comes back
 * as nullopt or false. ReadIntAttribute passes attribute text to ParseInt32, which trims it first.
 * ParseXmlText leaves the document empty whenever it fails.
 */
#include "catalogue/text_parsing.h"

#include <charconv>

namespace vx {

std::string_view TrimSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kSpace);
  // The result is a view into the caller's text and lives no longer than that.
  return text.substr(first, last - first + 1);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  text = TrimSpace(text);
  bool plus = !text.empty() && text.front() == '+';
  // from_chars accepts a minus but not a plus, so the plus is removed here.
  if (plus) text.remove_prefix(1);
  // A sign with nothing after it, or a second sign, is not a number.
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking the end refuses "12a" and "3.5"; the error code catches overflow such as 2147483648.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ReadIntAttribute(const pugi::xml_node& node, const char* name) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  return ParseInt32(attribute.value());
}

std::string FormatTwoDigits(int32_t n) {
  std::string text = std::to_string(n);
  // 5 becomes "05", while 123 and -5 are left as they are.
  if (n >= 0 && n < 10) text.insert(0, 1, '0');
  return text;
}

bool ParseXmlText(pugi::xml_document& doc, std::string_view text, std::string& error) {
  doc.reset();
  pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    // A failed parse can leave a partial tree behind, which callers must not see.
    doc.reset();
    return false;
  }
  if (!doc.document_element()) {
    error = "no root element";
    doc.reset();
    return false;
  }
  // Walked without recursion: the depth is what is being checked.
  int depth = 1;
  for (pugi::xml_node node = doc.document_element(); node;) {
    if (pugi::xml_node child = node.first_child()) {
      // The root counts as 1, and a text node counts as a level like an element.
      if (++depth > kMaxXmlDepth) {
        error = "elements nested deeper than " + std::to_string(kMaxXmlDepth);
        doc.reset();
        return false;
      }
      node = child;
      continue;
    }
    // Climbs until a node has a sibling still to visit, taking one off the depth per step;
    // reaching the root or the document ends the walk.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == doc.document_element() || node == doc) {
        node = pugi::xml_node();
        break;
      }
    }
    if (node) node = node.next_sibling();
  }
  return true;
}

}  // namespace vx
