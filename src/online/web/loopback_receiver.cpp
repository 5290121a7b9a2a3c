// The browser's LoopbackReceiver: a page has no listening socket, so the provider's dialog
// answers to a page of the game instead (page/vendrix-social.html under the game's own folder,
// the same origin as the game), which hands the query over to the game's tab through a
// same-origin BroadcastChannel and closes. The sign-in's state parameter ties each answer to its
// dialog, as on the desktop.
#include "online/loopback_receiver.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/codec/url_text.h"
#include "platform/core/log.h"

namespace vx {
namespace {

std::string TakeJsText(char* text) {
  if (text == nullptr) return {};
  std::string out(text);
  std::free(text);
  return out;
}

}  // namespace

LoopbackReceiver::~LoopbackReceiver() { Stop(); }

LoopbackReceiver::Params LoopbackReceiver::ParseQuery(std::string_view query) { return UrlText::ParseQuery(query); }

bool LoopbackReceiver::Start(const std::string& path) {
  Stop();
  path_ = path.starts_with('/') ? path.substr(1) : path;
  if (EM_ASM_INT({ return Module.vxDialog.listen(UTF8ToString($0)) ? 1 : 0; }, path_.c_str()) == 0) {
    Log::Warning("LoopbackReceiver: this browser cannot pass a dialog's answer between its tabs");
    return false;
  }
  listener_ = 1;
  return true;
}

void LoopbackReceiver::Stop() {
  if (listener_ < 0) return;
  EM_ASM({ Module.vxDialog.stop(); });
  listener_ = -1;
}

std::string LoopbackReceiver::Address() const {
  return TakeJsText(reinterpret_cast<char*>(static_cast<intptr_t>(
      EM_ASM_INT({ return allocateUTF8(Module.vxDialog.address(UTF8ToString($0))); }, path_.c_str()))));
}

std::optional<LoopbackReceiver::Params> LoopbackReceiver::Poll() {
  if (listener_ < 0) return std::nullopt;
  char* query = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
    var q = Module.vxDialog.take();
    return q === null ? 0 : allocateUTF8(q);
  })));
  if (query == nullptr) return std::nullopt;
  Params params = ParseQuery(TakeJsText(query));
  Stop();
  return params;
}

void LoopbackReceiver::Answer(int, const std::string&) {}
void LoopbackReceiver::DropClient() {}

}  // namespace vx
