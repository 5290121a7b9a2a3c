#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vx {

/// Numbers as locale-free texts and back, for the files and the console: the shortest text that
/// reads back as the same number, and readers that take the whole text or nothing.
class NumberText {
 public:
  /// The shortest text that reads back as the same float ("0.25", "1e-05").
  static std::string Format(float value);
  /// The whole text as a double (no spaces, no '+'); nullopt otherwise.
  static std::optional<double> ParseDouble(std::string_view text);
  /// A float from a text a person may have written: spaces around it and one leading '+' are
  /// allowed; nullopt for anything else and for infinities and NaN.
  static std::optional<float> ParseFiniteFloat(std::string_view text);
};

}  // namespace vx
