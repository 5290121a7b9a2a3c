#pragma once
// Case-insensitive matching of UTF-8 text in every script the game speaks, by Unicode's own case
// folding (utf8proc): "élodie" finds "Élodie Martín", "ángel" finds "ÁNGEL", "strasse" "STRASSE";
// a search key also leaves the accents out, so that "angel" finds "Ángel".
#include <string>
#include <string_view>

namespace vx {

class CaseFold {
 public:
  /// The text case-folded and in composed form (NFC), so that a letter typed with its accent
  /// apart matches the same letter written whole. Malformed UTF-8 becomes U+FFFD first.
  static std::string Fold(std::string_view utf8);
  /// The folded text without its accents and other marks (é and e alike): what a search compares,
  /// as players often type names without their accents.
  static std::string SearchKey(std::string_view utf8);
  /// True when `needle` occurs in `haystack`, both folded (and without their marks when
  /// `ignore_accents`); an empty needle is in everything.
  static bool Contains(std::string_view haystack, std::string_view needle, bool ignore_accents = false);
};

}  // namespace vx
