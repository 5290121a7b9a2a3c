/*
 * Counts changes to the data folder and has the page copy it to IndexedDB, one copy at a time.
 * written_ is the newest generation, copying_ the one a copy started from, and saved_ the last one
 * confirmed. Update starts a copy when written_ and saved_ differ; the page answers through
 * vx_web_storage_copied, which leads to OnCopied.
 */
#include "platform/web/web_storage.h"

#include <emscripten.h>

#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace vx {
namespace {

WebStorage* g_current_storage = nullptr;
// A failed copy is tried again this much later (the player may free space meanwhile).
constexpr double kRetrySeconds = 5;
// Files changed behind FileSystem's back (the analytics lines) reach IndexedDB this often.
constexpr double kSweepSeconds = 15;

const char* StateName(WebStorage::State state) {
  switch (state) {
    case WebStorage::State::Saved: return "saved";
    case WebStorage::State::Saving: return "saving";
    case WebStorage::State::Failed: return "failed";
    case WebStorage::State::Unavailable: return "unavailable";
  }
  return "?";
}

}  // namespace

WebStorage::WebStorage() {
  g_current_storage = this;
  available_ = EM_ASM_INT({ return Module.vxStorage && Module.vxStorage.available ? 1 : 0; }) != 0;
  if (!available_) {
    state_ = State::Unavailable;
    // allocateUTF8 puts the text on the wasm heap and returns its address as an integer; it is
    // ours to free once copied into the string.
    char* why = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
      return allocateUTF8((Module.vxStorage && Module.vxStorage.error) || "IndexedDB is not available");
    })));
    std::string reason = why != nullptr ? why : "";
    free(why);
    ReportProblem("the browser keeps no data for this page (" + reason + ")");
  }
  FileSystem::SetChangeListener([this](const std::filesystem::path& path) {
    if (path.native().rfind(kDataFolder, 0) == 0) MarkChanged();
  });
  Publish();
}

WebStorage::~WebStorage() {
  // The listener captures this, so it must not outlive the object.
  FileSystem::SetChangeListener(nullptr);
  if (g_current_storage == this) g_current_storage = nullptr;
}

WebStorage* WebStorage::Current() { return g_current_storage; }

void WebStorage::MarkChanged() {
  ++written_;
  // Failed stays until a copy succeeds, so new writes don't hide the failure from the page.
  if (state_ != State::Unavailable && state_ != State::Failed) state_ = State::Saving;
  Publish();
}

void WebStorage::Update(double now_seconds) {
  now_ = now_seconds;
  if (problem_logged_ && !problem_told_ && problem_) problem_told_ = problem_(problem_why_);
  if (!available_ || copy_running_) return;
  if (now_ >= next_sweep_) {
    next_sweep_ = now_ + kSweepSeconds;
    if (written_ == saved_) ++written_;  // a sweep: the copy takes only what changed
  }
  if (written_ == saved_ || now_ < retry_at_) return;
  // Set before the page is called: an answer arriving during that call would clear the flag, and
  // setting it afterwards would block all later copies.
  copy_running_ = true;
  copying_ = written_;
  EM_ASM({ Module.vxStorage.copy(); });
}

void WebStorage::OnCopied(bool ok, const std::string& error) {
  copy_running_ = false;
  if (ok) {
    const bool was_failing = state_ == State::Failed;
    // Only the generation the copy started from is confirmed. If it began at 7 and a write made it
    // 8 meanwhile, saved_ becomes 7, the state stays Saving, and the next Update copies again.
    saved_ = copying_;
    state_ = saved_ == written_ ? State::Saved : State::Saving;
    if (was_failing) Log::Info("storage: the data folder reached IndexedDB on a later try");
  } else {
    state_ = State::Failed;
    // saved_ is left alone, so the copy is still due once the wait, counted from the last Update,
    // is over.
    retry_at_ = now_ + kRetrySeconds;
    Log::Warning("storage: IndexedDB refused the data folder (" + error + "); trying again in 5 s");
    ReportProblem(error.find("Quota") != std::string::npos ? "the browser's storage is full (" + error + ")" : error);
  }
  Publish();
}

void WebStorage::ReportProblem(const std::string& why) {
  if (problem_logged_) return;
  problem_logged_ = true;
  problem_why_ = why;
  Log::Warning("storage: " + why + "; the game plays on, its data lasts while the page is open");
}

void WebStorage::Publish() const {
  EM_ASM({
    var s = Module.vxStorage;
    if (!s) return;
    s.state = UTF8ToString($0);
    s.written = $1;
    s.saved = $2;
  }, StateName(state_), static_cast<double>(written_), static_cast<double>(saved_));
}

}  // namespace vx

// A null error counts as empty text, and an answer that comes when no storage exists is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void vx_web_storage_copied(int ok, const char* error) {
  if (vx::WebStorage* storage = vx::WebStorage::Current()) storage->OnCopied(ok != 0, error != nullptr ? error : "");
}
