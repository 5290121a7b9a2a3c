/*
 * Turns command lines into one-line JSON answers. Run passes input lines to Execute, which splits
 * them into words, looks up the first in the command table and hands the rest to that command's
 * handler. The handler's reply becomes an object with "ok" and either its fields or an error text.
 * A command has to be registered before a line can name it.
 */
#include "platform/core/number_text.h"
#include "platform/console/console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace vx {

void Console::Register(std::string name, std::string usage, Handler handler) {
  commands_[std::move(name)] = {std::move(usage), std::move(handler)};
}

// A quote counts at the start of a word: a"b stays one word, while "a"b gives two, a and b. An
// empty pair of quotes gives an empty word. On failure, words keeps those read before the open
// quote.
bool Console::SplitWords(std::string_view line, std::vector<std::string>& words, std::string& why) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // Inside quotes a backslash escapes a quote or another backslash; before other characters
        // it stays in the word.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        why = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

bool Console::ParseDouble(const std::string& word, double& out) {
  std::optional<double> value = NumberText::ParseDouble(word);
  if (!value || !std::isfinite(*value)) return false;
  out = *value;
  return true;
}

// The whole word has to be a number in int range. On false, out may already be changed: 12x stores
// 12 and then fails.
bool Console::ParseInt(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

std::string Console::Execute(std::string_view line) {
  std::vector<std::string> words;
  std::string why;
  nlohmann::ordered_json answer;  // "ok" first, as scripts read it
  if (!SplitWords(line, words, why)) {
    answer = {{"ok", false}, {"error", why}};
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  if (words.empty() || words[0].starts_with("#")) return {};
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) {
    answer = {{"ok", false}, {"error", "unknown command: " + words[0]}};
  } else {
    Args args(words.begin() + 1, words.end());
    Reply reply = it->second.handler(args);
    if (reply.ok) {
      answer = {{"ok", true}};
      if (reply.fields.is_object())
        for (auto& [key, value] : reply.fields.items()) answer[key] = value;
    } else {
      std::string error = reply.error;
      if (error.empty()) error = "usage: " + it->first + " " + it->second.usage;
      answer = {{"ok", false}, {"error", error}};
    }
  }
  // Invalid UTF-8 is replaced in the output, as the library's default would throw here.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Console::Run(std::istream& in, std::ostream& out, const std::function<bool()>& quit_requested) {
  std::string line;
  // Quit is tested first, so a command that requests it ends the loop before another line is
  // awaited.
  while (!quit_requested() && std::getline(in, line)) {
    std::string answer = Execute(line);
    if (answer.empty()) continue;
    out << answer << '\n';
    out.flush();
  }
}

}  // namespace vx
