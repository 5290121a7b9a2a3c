/*
 * Turns floats into short text that reads back as the same value, and text into numbers. Each
 * build supplies its own Parse, which accepts text only when all of it is a number, and its own
 * Shortest for finite values; the public methods work on top of either pair.
 */
#include "platform/core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx {
namespace {

std::string_view Trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

#if defined(__EMSCRIPTEN__)
// The web build's C++ library has no floating-point to_chars or from_chars: the C library's
// printf and strtod stand in (the browser's C library knows no locale but "C").
template <class T>
std::optional<T> Parse(std::string_view text) {
  // strtod would take leading blanks, a plus sign and hexadecimal, which from_chars refuses, so
  // they are turned away first.
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.find_first_of("xX\t\r\n ") != std::string_view::npos)
    return std::nullopt;
  const std::string owned(text);
  char* end = nullptr;
  const double value = std::strtod(owned.c_str(), &end);
  if (end != owned.c_str() + owned.size()) return std::nullopt;
  return static_cast<T>(value);
}

std::string Shortest(float value) {
  char buffer[48];
  // Nine significant digits are enough to restore any float exactly; 0.1f already matches at one
  // digit, as "0.1".
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}
#else
template <class T>
std::optional<T> Parse(std::string_view text) {
  T value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Shortest(float value) {
  char buffer[48];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}
#endif

}  // namespace

std::string NumberText::Format(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return Shortest(value);
}

// Nothing is trimmed or checked for being finite: " 1" gives nullopt, while "inf" passes.
std::optional<double> NumberText::ParseDouble(std::string_view text) { return Parse<double>(text); }

std::optional<float> NumberText::ParseFiniteFloat(std::string_view text) {
  text = Trimmed(text);
  // Parse accepts no plus sign, so one is dropped here: "+1.5" is read as 1.5, "++1" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::optional<float> value = Parse<float>(text);
  // Parse accepts "inf" and "nan", which must not get through here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace vx
