// The driver of the fuzz targets when the compiler has no libFuzzer (g++): runs every file of the
// corpus folders given, then mutations of them (bytes changed, inserted, removed, repeated, cut,
// spliced), deterministic for a seed and bounded by a count and a time.
//
//   <target> [--runs N] [--max-seconds S] [--seed S] CORPUS_DIR...
//
// A crash is the process dying (under the sanitizers, with their report); the exit status is 0
// after the last run. The same targets link with libFuzzer under clang (scripts/fuzz).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string Mutate(const std::vector<std::string>& corpus, std::mt19937_64& r) {
  std::string s = corpus[r() % corpus.size()];
  int steps = 1 + static_cast<int>(r() % 4);
  for (int i = 0; i < steps; ++i) {
    size_t at = s.empty() ? 0 : r() % (s.size() + 1);
    switch (r() % 7) {
      case 0:  // change a byte
        if (!s.empty()) s[r() % s.size()] = static_cast<char>(r() % 256);
        break;
      case 1:  // insert bytes
        s.insert(at, std::string(1 + r() % 4, static_cast<char>(r() % 256)));
        break;
      case 2:  // remove a stretch
        if (!s.empty()) s.erase(r() % s.size(), 1 + r() % 16);
        break;
      case 3:  // cut short
        s.resize(at);
        break;
      case 4: {  // repeat a stretch (nesting, long runs)
        if (s.empty()) break;
        size_t from = r() % s.size(), len = 1 + r() % std::min<size_t>(8, s.size() - from);
        std::string piece = s.substr(from, len);
        std::string rep;
        for (size_t k = 0, n = 1 + r() % 64; k < n; ++k) rep += piece;
        s.insert(from, rep);
        break;
      }
      case 5: {  // splice in a piece of another input
        const std::string& other = corpus[r() % corpus.size()];
        if (other.empty()) break;
        size_t from = r() % other.size();
        s.insert(at, other.substr(from, 1 + r() % 64));
        break;
      }
      default: {  // an interesting value
        static const char* kValues[] = {"0", "-1", "2147483648", "99999999999", "NaN", "1e999", "\"", "<", ">",
                                        "&#0;", "\\u0000", "{", "[", "}", "]", "\xEF\xBB\xBF", "\xFF"};
        s.insert(at, kValues[r() % (sizeof kValues / sizeof *kValues)]);
      }
    }
  }
  if (s.size() > 1 << 20) s.resize(1 << 20);
  return s;
}

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 1000;
  double max_seconds = 5;
  unsigned long long seed = 1;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) runs = std::atol(argv[++i]);
    else if (a == "--max-seconds" && i + 1 < argc) max_seconds = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(a, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        corpus.push_back(text.str());
      }
      if (ec) std::fprintf(stderr, "fuzz: cannot read the corpus %s\n", a.c_str());
    }
  }
  if (corpus.empty()) corpus.push_back("");
  for (const std::string& input : corpus) Run(input);
  std::mt19937_64 random(seed);
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  for (; done < runs; ++done) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > max_seconds) break;
    Run(Mutate(corpus, random));
  }
  std::printf("fuzz: %zu corpus inputs and %ld mutations run, no crash\n", corpus.size(), done);
  return 0;
}
