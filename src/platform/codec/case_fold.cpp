/*
 * Folds case by passing UTF-8 text to utf8proc, with the flags that set how much is dropped. Both
 * public forms go through one helper, and the containment test folds haystack and needle the same
 * way before a plain byte search.
 */
#include "platform/codec/case_fold.h"

#include <utf8proc.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/utf8.h"

namespace vx {

namespace {

// The input is decoded and encoded again first, because utf8proc gives an error on malformed
// UTF-8. If mapping still fails, the caller gets that repaired text unfolded.
std::string Map(std::string_view utf8, int options) {
  const std::string valid = Utf8::Encode(Utf8::Decode(utf8));
  utf8proc_uint8_t* out = nullptr;
  const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                          static_cast<utf8proc_ssize_t>(valid.size()), &out,
                                          static_cast<utf8proc_option_t>(options));
  if (n < 0) {
    Log::Warning(std::string("CaseFold: ") + utf8proc_errmsg(n));
    std::free(out);
    return valid;
  }
  std::string folded(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
  // utf8proc allocates the result with malloc, so it is released with free once copied.
  std::free(out);
  return folded;
}

}  // namespace

std::string CaseFold::Fold(std::string_view utf8) {
  return Map(utf8, UTF8PROC_CASEFOLD | UTF8PROC_COMPOSE | UTF8PROC_STABLE);
}

std::string CaseFold::SearchKey(std::string_view utf8) {
  return Map(utf8, UTF8PROC_CASEFOLD | UTF8PROC_COMPOSE | UTF8PROC_STRIPMARK | UTF8PROC_STABLE);
}

bool CaseFold::Contains(std::string_view haystack, std::string_view needle, bool ignore_accents) {
  if (needle.empty()) return true;
  if (ignore_accents) return SearchKey(haystack).find(SearchKey(needle)) != std::string::npos;
  return Fold(haystack).find(Fold(needle)) != std::string::npos;
}

}  // namespace vx
