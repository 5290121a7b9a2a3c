/*
 * Runs the game as a child process and talks to it in lines: a command goes in on standard input,
 * a JSON answer comes back on standard output, and standard error goes to the log. Both kinds of
 * run share the private constructor, whose console flag decides whether there is an input pipe and
 * a script option. Answers are matched to commands by order alone, so one left unread after Send
 * must be collected with ReadAnswers before the next Ask.
 */
#include "support/game_program.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/child_process.h"
#include "support/closed_port.h"
#include "support/temp_dir.h"

namespace vx::test {
namespace {

// Seconds on the steady clock, so a change of the system time cannot stretch or cut a deadline;
// only differences between two calls mean anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The settings whose environment variables would win over the run's settings file, and the data
// folder's: a developer's shell must not reach into a test's world.
const std::vector<std::string> kForeignVariables = {"VENDRIX_GAME_SERVER_URL", "VENDRIX_CONFIG_HOST",
                                                    "VENDRIX_SOCIAL_GRAPH_URL", "VENDRIX_SOCIAL_DIALOG_URL",
                                                    "VENDRIX_DATA_DIR"};

}  // namespace

GameProgram::GameProgram(Options options) : GameProgram(std::move(options), true) {}

GameProgram::GameProgram(Options options, bool console)
    : own_(std::make_unique<TempDir>()), closed_(std::make_unique<ClosedPort>()) {
  const std::filesystem::path settings = own_->path() / "settings.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the child that reads it starts.
  std::ofstream(settings) << AddressSettings(options.server.empty() ? closed_->Root() : options.server);
  data_dir_ = options.data_dir.empty() && console ? own_->path() / "data" : options.data_dir;
  log_ = options.log.empty() ? own_->path() / "game.log" : options.log;

  ChildProcess::Options child;
  child.argv = {options.program.string(), "--headless"};
  if (console) child.argv.insert(child.argv.end(), {"--script", "-"});
  if (!data_dir_.empty()) child.argv.insert(child.argv.end(), {"--data-dir", data_dir_.string()});
  child.argv.insert(child.argv.end(), {"--settings", settings.string()});
  child.argv.insert(child.argv.end(), options.args.begin(), options.args.end());
  child.unset_env = kForeignVariables;
  child.set_env = options.env;
  // The program keeps OpenSSL's and FreeType's process-long state to its end: not leaks.
  if (std::getenv("LSAN_OPTIONS") == nullptr)
    child.set_env.emplace_back("LSAN_OPTIONS", "suppressions=" VENDRIX_LSAN_SUPPRESSIONS);
  child.pipe_input = console;
  child.pipe_output = true;
  child.log = log_;
  // process_ is the last member and so is destroyed first, while the run's folder and closed port
  // still exist.
  process_ = std::make_unique<ChildProcess>(std::move(child));
}

GameProgram::~GameProgram() {
  // The console's end is the program's: it gets a few seconds to finish what it writes.
  if (process_ && process_->Running()) Finish(10);
}

int GameProgram::Pid() const { return process_ ? static_cast<int>(process_->pid()) : -1; }

bool GameProgram::Started() const { return process_->Started(); }

bool GameProgram::Send(const std::string& line) { return process_->Write(line + "\n"); }

nlohmann::json GameProgram::Ask(const std::string& line, double timeout_s) {
  if (!Send(line)) return nullptr;
  std::string answer;
  if (!process_->ReadLine(answer, timeout_s)) return nullptr;
  // With exceptions off, bad JSON gives a discarded value; turning it into null leaves callers one
  // failure to test for.
  nlohmann::json json = nlohmann::json::parse(answer, nullptr, false);
  return json.is_discarded() ? nlohmann::json(nullptr) : json;
}

std::vector<nlohmann::json> GameProgram::ReadAnswers(double timeout_s) {
  std::vector<nlohmann::json> out;
  const double deadline = Now() + timeout_s;
  std::string line;
  // Each wait gets only what is left of the total: with 5 s in all, a line that comes after 3 s
  // leaves 2 s for the next.
  while (process_->ReadLine(line, deadline - Now())) {
    nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_discarded()) out.push_back(std::move(json));
  }
  return out;
}

int GameProgram::Finish(double timeout_s) {
  // The program reads its script from this pipe, so it must see the end of input before waiting
  // for its exit makes sense.
  process_->CloseInput();
  return process_->Wait(timeout_s);
}

void GameProgram::Kill() { process_->Kill(); }

const std::string& GameProgram::Ending() const { return process_->Ending(); }

std::string GameProgram::Log() const { return process_->Log(); }

std::string GameProgram::AddressSettings(const std::string& root) {
  return nlohmann::json{{"game_server_url", root + "/vdx/"},
                        {"config_host", root},
                        {"social_graph_url", root + "/social/graph/"},
                        {"social_dialog_url", root + "/social/dialog/"}}
      .dump(2);
}

GameProgram::ScriptRun GameProgram::RunScript(Options options, const std::vector<std::string>& commands,
                                              double timeout_s) {
  const double deadline = Now() + timeout_s;
  GameProgram game(std::move(options));
  ScriptRun run;
  for (const std::string& command : commands) {
    nlohmann::json answer = game.Ask(command, std::max(0.0, deadline - Now()));
    if (answer.is_null()) break;
    run.answers.push_back(std::move(answer));
  }
  // All commands share one deadline, but the exit gets at least 1 s: if they used 119.5 of 120 s,
  // the run may end half a second late.
  run.status = game.Finish(std::max(1.0, deadline - Now()));
  run.log = game.Log();
  return run;
}

GameProgram::Output GameProgram::RunOnce(Options options, double timeout_s) {
  const double deadline = Now() + timeout_s;
  GameProgram game(std::move(options), false);
  Output output;
  // Output is drained before the wait, because a program that fills the pipe would block in its
  // write and never exit.
  output.out = game.process_->ReadRest(timeout_s);
  output.status = game.process_->Wait(std::max(1.0, deadline - Now()));
  output.log = game.Log();
  return output;
}

}  // namespace vx::test
