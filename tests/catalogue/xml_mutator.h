#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace vx::test {

/// Deterministic damage to XML text: truncation, byte flips, stray markup, huge or odd numbers,
/// deleted and doubled stretches. The same seed always gives the same sequence of cases.
class XmlMutator {
 public:
  explicit XmlMutator(uint32_t seed) : rng_(seed) {}

  std::string Mutate(const std::string& original) {
    std::string text = original;
    int edits = 1 + Pick(3);
    for (int i = 0; i < edits; ++i) MutateOnce(text);
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  size_t Position(const std::string& text) { return text.empty() ? 0 : rng_() % (text.size() + 1); }

  void MutateOnce(std::string& text) {
    static const char* const kInserts[] = {"<",  ">", "\"", "=", "/>", "</", "&", "&amp;", "<!--", "]]>",
                                           "\0", "\xFF", "\xEF\xBB\xBF", "99999999999", "-1", "1.5",
                                           "2147483647", "-2147483648", " ", "\n", "<Level1/>", "Count=\"7\""};
    switch (Pick(6)) {
      case 0:  // truncate
        text.resize(Position(text));
        break;
      case 1:  // flip a byte
        if (!text.empty()) text[rng_() % text.size()] = static_cast<char>(rng_());
        break;
      case 2: {  // insert a fragment
        const char* fragment = kInserts[Pick(sizeof kInserts / sizeof kInserts[0])];
        std::string piece = fragment[0] == '\0' ? std::string(1, '\0') : std::string(fragment);
        text.insert(Position(text), piece);
        break;
      }
      case 3: {  // delete a stretch
        size_t at = Position(text);
        text.erase(at, 1 + rng_() % 24);
        break;
      }
      case 4: {  // double a stretch
        size_t at = Position(text);
        std::string piece = text.substr(at, 1 + rng_() % 40);
        text.insert(at, piece);
        break;
      }
      default: {  // replace a digit run with an odd number
        size_t at = text.find_first_of("0123456789", Position(text));
        if (at == std::string::npos) break;
        size_t end = text.find_first_not_of("0123456789", at);
        static const char* const kNumbers[] = {"0", "-7", "100", "99999999999", "1e3", "", "+", "0x10", "2000000000"};
        text.replace(at, end == std::string::npos ? std::string::npos : end - at, kNumbers[Pick(9)]);
        break;
      }
    }
  }

  std::mt19937 rng_;
};

}  // namespace vx::test
