#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace vx {

/// A decimal 32-bit integer: optional white space around it, an optional sign, digits only.
/// Nullopt for anything else (empty, fractional, out of range).
std::optional<int32_t> ParseInt32(std::string_view text);

/// The attribute's value as ParseInt32 reads it; nullopt when the attribute is missing.
std::optional<int32_t> ReadIntAttribute(const pugi::xml_node& node, const char* name);

/// The text without leading and trailing ASCII white space.
std::string_view TrimSpace(std::string_view text);

/// "{0:D2}": the number with at least two digits, zero-padded.
std::string FormatTwoDigits(int32_t n);

/// Deepest element nesting a data file may have; deeper documents are refused (every file of
/// ours is a few levels deep, and a deep one would make indented saves grow with its square).
inline constexpr int kMaxXmlDepth = 64;

/// Parses an XML document from text (a byte-order mark is honoured). False, with the reason in
/// `error`, when the text is not XML, has no root element or nests deeper than kMaxXmlDepth.
bool ParseXmlText(pugi::xml_document& doc, std::string_view text, std::string& error);

}  // namespace vx
