// What counts as a name in the docs.
//
// File names, anywhere on a line (code spans, quotes, plain text, fenced blocks):
// - repository paths: a word that starts with one of the repository's top folders (src/, tools/,
//   docs/, assets/, scripts/, tests/, packaging/, bench/, fuzz/, server/, cmake/, .ci/) where no
//   other path, address or variable runs into it from the left, so build/tests/..., the data
//   folder's $XDG_DATA_HOME/vendrix/..., <build>/..., installed share/vendrix/assets and addresses
//   (http://host/docs/) are not taken;
// - resource paths: a word that starts with a resource folder of assets/ (Prefabs/, Materials/,
//   Scenes/, Files/, Sounds/, Sprites/, Settings/, Fonts/) under the same rule; Textures/ is left
//   out, those pictures are made at build time by tools/texture_gen.cpp.
// A word ends at a character no path holds (space, quote, backtick, bracket, comma); a full stop,
// colon or semicolon at its end is the sentence's. A word with "..." in it is an elision, not a name.
//
// In code spans only (the whole span one word):
// - include paths: a span that starts with a folder of src/, src/platform/ or server/ and a "/"
//   (`play/hole_ai.h`, `core/utf8`, `motion/`);
// - source files named alone: a span that is a file name ending in .h, .cpp, .py, .sh, .cmake or
//   ".*" (`console.h`, `server_settings.*`).
//
// Console commands, taken as the first word of a code span (a command is lower-case letters
// only, so options, paths and answer keys with "_" fall out):
// - in a section whose heading mentions the console: the spans of a table row's first cell
//   outside parentheses (the parentheses hold key names and notes, not commands); a span that
//   opens a paragraph or a list item; every line of a fenced block without a language (a script);
// - anywhere: the spans right after "console", "console's", "console:" or "console commands",
//   with those joined to them by commas, "and" or "or"; a span right before "on the console".
#include "docs/doc_mentions.h"

#include <algorithm>
#include <cctype>

namespace vx::test {
namespace {

using Kind = DocMentions::Kind;

constexpr std::string_view kRepositoryFolders[] = {"src/",   "tools/", "docs/",  "assets/", "scripts/", "tests/",
                                                    "packaging/", "bench/", "fuzz/", "server/", "cmake/",  ".ci/"};
constexpr std::string_view kResourceFolders[] = {"Prefabs/", "Materials/", "Scenes/",   "Files/",
                                                 "Sounds/",  "Sprites/",   "Settings/", "Fonts/"};
constexpr std::string_view kSourceExtensions[] = {".h", ".cpp", ".py", ".sh", ".cmake", ".*"};

bool PathChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("_./*{}<>-+").find(c) != std::string_view::npos;
}

// Characters that, just before a folder's name, make it the middle of another path, an address,
// a variable or a placeholder rather than a repository path of its own.
bool JoinsFromTheLeft(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("_./<>${}~*@:-").find(c) != std::string_view::npos;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EndsWith(std::string_view s, std::string_view end) { return s.size() >= end.size() && s.substr(s.size() - end.size()) == end; }

struct Span {
  size_t open, close;  // positions of the two backticks
  std::string_view text;
};

std::vector<Span> CodeSpans(std::string_view line) {
  std::vector<Span> out;
  for (size_t open = line.find('`'); open != std::string_view::npos;) {
    const size_t close = line.find('`', open + 1);
    if (close == std::string_view::npos) break;
    out.push_back({open, close, line.substr(open + 1, close - open - 1)});
    open = line.find('`', close + 1);
  }
  return out;
}

std::string FirstWord(std::string_view span) {
  span = Trim(span);
  return std::string(span.substr(0, std::min(span.find(' '), span.size())));
}

bool CommandWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Words of the line that start with one of the folders.
template <size_t N>
void FolderWords(std::string_view line, const std::string_view (&folders)[N], Kind kind, int number,
                 std::vector<DocMentions::Mention>& out) {
  for (size_t at = 0; at < line.size(); ++at) {
    if (at > 0 && JoinsFromTheLeft(line[at - 1])) continue;
    const auto folder = std::find_if(std::begin(folders), std::end(folders),
                                     [&](std::string_view f) { return line.substr(at, f.size()) == f; });
    if (folder == std::end(folders)) continue;
    size_t end = at;
    while (end < line.size() && PathChar(line[end])) ++end;
    std::string_view word = line.substr(at, end - at);
    at = end;
    if (word.find("...") != std::string_view::npos) continue;
    while (!word.empty() && std::string_view(".:;,").find(word.back()) != std::string_view::npos) word.remove_suffix(1);
    out.push_back({kind, number, std::string(word)});
  }
}

void SpanNames(const Span& span, const std::vector<std::string>& source_folders, int number,
               std::vector<DocMentions::Mention>& out) {
  const std::string_view text = span.text;
  if (text.empty() || !std::all_of(text.begin(), text.end(), PathChar)) return;
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos && slash > 0) {
    if (std::find(source_folders.begin(), source_folders.end(), text.substr(0, slash)) != source_folders.end())
      out.push_back({Kind::SourcePath, number, std::string(text)});
    return;
  }
  for (std::string_view ext : kSourceExtensions)
    if (EndsWith(text, ext) && text.size() > ext.size() && text.find('<') == std::string_view::npos) {
      out.push_back({Kind::FileName, number, std::string(text)});
      return;
    }
}

// The spans of a table row's first cell that stand outside parentheses.
std::vector<Span> FirstCellSpans(std::string_view row, const std::vector<Span>& spans) {
  size_t start = row.find('|');
  size_t end = start + 1;
  while (end < row.size() && !(row[end] == '|' && row[end - 1] != '\\')) ++end;
  std::vector<Span> out;
  int depth = 0;
  size_t next_span = 0;
  for (size_t at = start + 1; at < end; ++at) {
    while (next_span < spans.size() && spans[next_span].close < at) ++next_span;
    if (next_span < spans.size() && spans[next_span].open == at) {
      if (depth == 0) out.push_back(spans[next_span]);
      at = spans[next_span].close;
      continue;
    }
    if (row[at] == '(') ++depth;
    if (row[at] == ')' && depth > 0) --depth;
  }
  return out;
}

// Spans the prose ties to the console: after "console"/"console's"/"console:"/"console commands"
// (with those that follow joined by commas, "and", "or"), or before "on the console".
std::vector<Span> ConsoleReferences(std::string_view line, const std::vector<Span>& spans) {
  std::vector<Span> out;
  bool chained = false;
  for (size_t i = 0; i < spans.size(); ++i) {
    const size_t from = i == 0 ? 0 : spans[i - 1].close + 1;
    std::string before = Lower(line.substr(from, spans[i].open - from));
    std::erase(before, '*');
    const std::string_view b = Trim(before);
    const bool joined = chained && (b == "," || b == "and" || b == ", and" || b == "or" || b == ", or");
    chained = joined || EndsWith(b, "console") || EndsWith(b, "console's") || EndsWith(b, "console:") ||
              EndsWith(b, "console commands") || EndsWith(b, "console command");
    const std::string after = Lower(line.substr(spans[i].close + 1, 16));
    if (chained || after.starts_with(" on the console")) out.push_back(spans[i]);
  }
  return out;
}

}  // namespace

std::vector<DocMentions::Mention> DocMentions::Find(std::string_view markdown,
                                                    const std::vector<std::string>& source_folders) {
  std::vector<Mention> out;
  bool console_section = false, in_fence = false, script_fence = false, paragraph_start = true;
  int number = 0;
  auto command = [&](std::string_view text) {
    const std::string word = FirstWord(text);
    if (CommandWord(word)) out.push_back({Kind::Command, number, word});
  };
  for (size_t begin = 0; begin < markdown.size();) {
    size_t end = markdown.find('\n', begin);
    if (end == std::string_view::npos) end = markdown.size();
    const std::string_view line = markdown.substr(begin, end - begin);
    begin = end + 1;
    ++number;

    FolderWords(line, kRepositoryFolders, Kind::RepositoryPath, number, out);
    FolderWords(line, kResourceFolders, Kind::ResourcePath, number, out);
    if (line.starts_with("```")) {
      in_fence = !in_fence;
      script_fence = in_fence && console_section && Trim(line.substr(3)).empty();
      paragraph_start = !in_fence;
      continue;
    }
    if (in_fence) {
      const std::string_view code = Trim(line);
      if (script_fence && !code.empty() && code.front() != '#') command(code);
      continue;
    }
    if (line.starts_with("#")) {
      console_section = Lower(line).find("console") != std::string::npos;
      paragraph_start = true;
      continue;
    }
    const std::vector<Span> spans = CodeSpans(line);
    for (const Span& s : spans) SpanNames(s, source_folders, number, out);
    if (console_section) {
      if (line.starts_with("|")) {
        for (const Span& s : FirstCellSpans(line, spans)) command(s.text);
      } else {
        std::string_view item = line;
        const bool list_item = item.starts_with("- ");
        if (list_item) item.remove_prefix(2);
        if ((list_item || paragraph_start) && item.starts_with("`") && !spans.empty()) command(spans.front().text);
      }
    }
    for (const Span& s : ConsoleReferences(line, spans)) command(s.text);
    paragraph_start = Trim(line).empty();
  }
  return out;
}

}  // namespace vx::test
