#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

/// The automation console: one command a line, one JSON object a line in answer.
/// Words are separated by spaces; a word with spaces is written in double quotes.
/// Each subsystem registers its own commands.
class Console {
 public:
  using Args = std::vector<std::string>;  // the words after the command name
  struct Reply {
    bool ok = true;
    nlohmann::json fields = nlohmann::json::object();
    std::string error;
  };
  using Handler = std::function<Reply(const Args&)>;

  static Reply Ok(nlohmann::json fields = nlohmann::json::object()) { return {true, std::move(fields), {}}; }
  static Reply Fail(std::string error) { return {false, {}, std::move(error)}; }

  /// Adds (or replaces) a command; usage is shown when the arguments are wrong.
  void Register(std::string name, std::string usage, Handler handler);
  bool Has(std::string_view name) const { return commands_.find(name) != commands_.end(); }

  /// Runs one line and answers its JSON text (no newline). Empty and "#" lines answer nothing.
  std::string Execute(std::string_view line);
  /// Reads lines until the input ends or `quit_requested` says so; answers on out.
  void Run(std::istream& in, std::ostream& out, const std::function<bool()>& quit_requested);

  /// Splits a line into words; false (with why) on an unterminated quote.
  static bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& why);
  /// Parsing helpers for handlers: false when the word is not a number.
  static bool ParseDouble(const std::string& word, double& out);
  static bool ParseInt(const std::string& word, int& out);

 private:
  struct Command {
    std::string usage;
    Handler handler;
  };
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace vx
