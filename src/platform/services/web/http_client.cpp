// The browser's HttpClient: the same contract as the desktop's libcurl client, on the browser's
// own requests (Emscripten's fetch). The browser follows redirects, verifies certificates and
// inflates compressed answers itself; answers arrive between frames and wait for Poll().
#include "platform/services/http_client.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <exception>
#include <vector>

#include "platform/core/log.h"

namespace vx {
namespace {

// Whole mebibytes are shown as such and anything else exactly: 3145728 gives "3 MiB", 1500000
// gives "1500000 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

// One request, held in running_ while it is fetched and in done_ while it waits for Poll(). It
// sits on the heap under a unique_ptr, so its address stays the same while the fetch holds it as
// user data. The address, body and header strings live here because the fetch is given pointers
// into them.
struct HttpClient::Request {
  RequestId id = 0;
  HttpClient* client = nullptr;
  emscripten_fetch_t* fetch = nullptr;
  std::string url;
  std::string post_body;
  std::string header_name, header_value;
  std::vector<const char*> header_list;
  std::size_t max_bytes = 0;
  Callback callback;
  HttpResponse response;
};

HttpClient::HttpClient(HttpOptions options) : options_(options) {}

// Open fetches point to their requests, and those to this client, so they must be closed before it
// goes.
HttpClient::~HttpClient() { CancelAll(); }

HttpClient::RequestId HttpClient::Get(std::string_view url, Callback callback) {
  return Start(url, nullptr, {}, std::move(callback));
}

HttpClient::RequestId HttpClient::Get(std::string_view url, std::string_view header_line, Callback callback) {
  return Start(url, nullptr, header_line, std::move(callback));
}

HttpClient::RequestId HttpClient::Post(std::string_view url, std::string_view body, std::string_view header_line,
                                       Callback callback) {
  // Start() tells a POST from a GET by a non-null body pointer, so an empty body still makes a
  // POST. Start() copies the text into the request before this local goes.
  std::string owned(body);
  return Start(url, &owned, header_line, std::move(callback));
}

HttpClient::RequestId HttpClient::GetImage(std::string_view url, ImageCallback callback) {
  // The decoding runs inside Poll(), as part of the wrapped callback. Poll() sees just the
  // wrapper, so an empty image callback has to be tested for here.
  return Get(url, [callback = std::move(callback)](HttpResponse response) {
    std::optional<Image> image;
    if (response.ok) {
      image = Image::Decode(response.body);
      if (!image) {
        response.ok = false;
        response.error = "the answer is not a picture";
      }
    }
    if (callback) callback(std::move(response), std::move(image));
  });
}

HttpClient::RequestId HttpClient::Start(std::string_view url, const std::string* body, std::string_view header_line,
                                        Callback callback) {
  auto request = std::make_unique<Request>();
  request->id = next_id_++;
  request->client = this;
  request->url = std::string(url);
  request->max_bytes = options_.max_answer_bytes;
  request->callback = std::move(callback);
  RequestId id = request->id;

  // A refused request still gets an id and goes to done_. Its error thus reaches the callback
  // through Poll(), not from inside Start(), where the caller would not have the id yet.
  auto fail_early = [&](std::string error) {
    request->response.error = std::move(error);
    Log::Warning("HTTP request to " + request->url + " not started: " + request->response.error);
    done_.push_back(std::move(request));
    return id;
  };
  // A line break would let one header line carry further headers.
  if (header_line.find_first_of("\r\n") != std::string_view::npos) {
    return fail_early("the header line holds a line break");
  }
  // c_str() would end the address at the zero byte, and a different address from the one given
  // would be fetched.
  if (request->url.find('\0') != std::string::npos) return fail_early("the address holds a zero byte");
  if (request->url.rfind("http://", 0) != 0 && request->url.rfind("https://", 0) != 0)
    return fail_early("only http and https addresses are fetched");

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, body != nullptr ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The browser has no separate connect limit: the whole request gets the total one.
  attr.timeoutMSecs = static_cast<unsigned long>(options_.total_timeout.count());
  attr.onsuccess = [](emscripten_fetch_t* fetch) { Arrived(fetch); };
  attr.onerror = [](emscripten_fetch_t* fetch) { Arrived(fetch); };
  attr.userData = request.get();
  if (!header_line.empty()) {
    const std::size_t colon = header_line.find(':');
    if (colon == std::string_view::npos || colon == 0) return fail_early("the header line has no name");
    // Only the first colon divides the line: "X-Time: 10:30" gives the name "X-Time" and the value
    // "10:30".
    request->header_name = std::string(header_line.substr(0, colon));
    std::string_view value = header_line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request->header_value = std::string(value);
    request->header_list = {request->header_name.c_str(), request->header_value.c_str(), nullptr};
    attr.requestHeaders = request->header_list.data();
  }
  if (body != nullptr) {
    request->post_body = *body;
    attr.requestData = request->post_body.data();
    attr.requestDataSize = request->post_body.size();
  }
  Request* raw = request.get();
  // Moving the unique_ptr leaves the request itself where it is, so raw and attr.userData stay
  // valid.
  running_.emplace(id, std::move(request));
  raw->fetch = emscripten_fetch(&attr, raw->url.c_str());
  return id;
}

// The browser's answer, in or out of the 2xx range. A canceled request's fetch was closed with its
// user data cleared, so it never lands here.
void HttpClient::Arrived(void* handle) {
  auto* fetch = static_cast<emscripten_fetch_t*>(handle);
  auto* request = static_cast<Request*>(fetch->userData);
  if (request == nullptr) return;
  HttpClient& client = *request->client;
  auto it = client.running_.find(request->id);
  if (it == client.running_.end()) return;
  std::unique_ptr<Request> owned = std::move(it->second);
  client.running_.erase(it);
  HttpResponse& response = owned->response;
  response.status = fetch->status;
  // An answer of exactly max_bytes passes. A larger one keeps its status, but its body is not
  // copied and ok is not set.
  if (fetch->numBytes > owned->max_bytes) {
    response.error = "the answer is larger than " + SizeText(owned->max_bytes);
  } else if (fetch->status == 0) {
    // No answer at all: the browser says no more than that (address unreachable, refused,
    // blocked or timed out).
    response.status = 0;
    response.error = "no answer from " + owned->url;
  } else {
    // Copied now because emscripten_fetch_close() below frees the fetch and its data. An answer
    // such as a 404 keeps its body beside the error "HTTP 404".
    if (fetch->data != nullptr) response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (response.status >= 200 && response.status < 300) response.ok = true;
    else response.error = "HTTP " + std::to_string(response.status);
  }
  owned->fetch = nullptr;
  fetch->userData = nullptr;
  emscripten_fetch_close(fetch);
  client.done_.push_back(std::move(owned));
}

void HttpClient::Release(Request& request, void*) {
  if (request.fetch != nullptr) {
    emscripten_fetch_t* fetch = request.fetch;
    request.fetch = nullptr;
    fetch->userData = nullptr;  // its abort must not reach the request
    emscripten_fetch_close(fetch);
  }
}

void HttpClient::Poll() {
  if (polling_) return;  // a callback that polls again waits for the next frame
  polling_ = true;
  // Callbacks may start or cancel requests: each one is taken off the queue before it runs.
  while (!done_.empty()) {
    // A request that is refused while a callback runs is appended to done_, so it is answered
    // within this same Poll().
    std::unique_ptr<Request> request = std::move(done_.front());
    done_.pop_front();
    if (!request->callback) continue;
    // An exception that got out would leave polling_ set, and each later Poll() would return at
    // once.
    try {
      request->callback(std::move(request->response));
    } catch (const std::exception& e) {
      Log::Error("HTTP callback for " + request->url + " threw: " + e.what());
    } catch (...) {
      Log::Error("HTTP callback for " + request->url + " threw");
    }
  }
  polling_ = false;
}

// True means that the callback will not run, whether the fetch was still going or its answer was
// waiting in done_. A request whose callback has begun is in neither, so canceling it from there
// gives false.
bool HttpClient::Cancel(RequestId id) {
  if (auto it = running_.find(id); it != running_.end()) {
    Release(*it->second, nullptr);
    running_.erase(it);
    return true;
  }
  for (auto it = done_.begin(); it != done_.end(); ++it) {
    if ((*it)->id == id) {
      done_.erase(it);
      return true;
    }
  }
  return false;
}

void HttpClient::CancelAll() {
  // Closing a fetch in progress calls Arrived(), which returns on the cleared user data, so
  // running_ does not change under this loop. The callbacks of the dropped requests do not run.
  for (auto& [id, request] : running_) Release(*request, nullptr);
  running_.clear();
  done_.clear();
}

}  // namespace vx
