/*
 * Runs HTTP transfers on one curl multi handle, driven entirely by Poll. Start builds a Request
 * and puts it in running_, or straight into done_ when it cannot begin. Poll lets curl work, turns
 * each finished transfer into a response, moves it to done_ and then runs the callbacks from
 * there. A Request sits in one of the two containers until its callback is due or it is cancelled,
 * and its curl handles are freed before it enters done_.
 */
#include "platform/services/http_client.h"

#include <curl/curl.h>

#include <exception>
#include <mutex>

#include "platform/core/log.h"

namespace vx {
namespace {

// The static flag makes this once per process, however many clients are built.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("libcurl could not be initialised");
  });
}

// Whole mebibytes are shortened, anything else is given exactly: 16777216 gives "16 MiB", 1500000
// gives "1500000 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

// Curl keeps raw pointers to this object, its error buffer, its body and its header list. It
// therefore lives on the heap and must not move or die while its easy handle exists. It has no
// destructor that frees the handles: Release must run first.
struct HttpClient::Request {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url;
  std::string post_body;
  std::size_t max_bytes = 0;
  bool too_large = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
  Callback callback;
  HttpResponse response;
};

HttpClient::HttpClient(HttpOptions options) : options_(options) {
  GlobalInit();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) Log::Error("the HTTP client could not start: curl_multi_init failed");
}

HttpClient::~HttpClient() {
  // The easy handles have to leave the multi handle before that is cleaned up.
  CancelAll();
  if (multi_ != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient::RequestId HttpClient::Get(std::string_view url, Callback callback) {
  return Start(url, nullptr, {}, std::move(callback));
}

HttpClient::RequestId HttpClient::Get(std::string_view url, std::string_view header_line, Callback callback) {
  return Start(url, nullptr, header_line, std::move(callback));
}

HttpClient::RequestId HttpClient::Post(std::string_view url, std::string_view body, std::string_view header_line,
                                       Callback callback) {
  // Start tells a POST by a non-null body pointer, so an empty body is still sent as a POST.
  std::string owned(body);
  return Start(url, &owned, header_line, std::move(callback));
}

HttpClient::RequestId HttpClient::GetImage(std::string_view url, ImageCallback callback) {
  return Get(url, [callback = std::move(callback)](HttpResponse response) {
    std::optional<Image> image;
    if (response.ok) {
      image = Image::Decode(response.body);
      if (!image) {
        // The status and body stay as they arrived, so a 200 can come back with ok false.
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
  request->url = std::string(url);
  request->max_bytes = options_.max_answer_bytes;
  request->callback = std::move(callback);
  RequestId id = request->id;

  // Failures found here are reported from the next Poll(), never from inside Get/Post.
  auto fail_early = [&](std::string error) {
    request->response.error = std::move(error);
    Log::Warning("HTTP request to " + request->url + " not started: " + request->response.error);
    // No multi handle is passed because the easy handle, if there is one, never joined it.
    Release(*request, nullptr);
    done_.push_back(std::move(request));
    return id;
  };
  if (multi_ == nullptr) return fail_early("the HTTP client could not start");
  // A line break inside would turn the one header into several.
  if (header_line.find_first_of("\r\n") != std::string_view::npos) {
    return fail_early("the header line holds a line break");
  }
  // Curl reads the address as a C string and would stop at the zero byte, requesting a shorter
  // address.
  if (request->url.find('\0') != std::string::npos) return fail_early("the address holds a zero byte");
  request->easy = curl_easy_init();
  if (request->easy == nullptr) return fail_early("curl_easy_init failed");

  CURL* easy = request->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->error_buffer);
  curl_write_callback write_body = [](char* data, size_t size, size_t count, void* user) -> size_t {
    auto* req = static_cast<Request*>(user);
    size_t length = size * count;
    // Checked before appending, so the body never exceeds the limit, even when no length was
    // announced. With a limit of 100 and 90 bytes held, a block of 20 makes 110 and ends the
    // transfer.
    if (req->response.body.size() + length > req->max_bytes) {
      req->too_large = true;
      return 0;  // anything but `length` makes curl stop with a write error
    }
    req->response.body.append(data, length);
    return length;
  };
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  // Keeps curl from using signals for its timeouts, as those would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_answer_bytes));
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Profile pictures answer with a redirect to their storage.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vendrix/1.0");
  if (body != nullptr) {
    // Curl does not copy POSTFIELDS, so the body must live in the request until the transfer ends.
    // The explicit size lets it contain zero bytes.
    request->post_body = *body;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->post_body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->post_body.data());
    // No "Expect: 100-continue" round trip: it stalls larger bodies for a second.
    request->headers = curl_slist_append(request->headers, "Expect:");
  }
  if (!header_line.empty()) request->headers = curl_slist_append(request->headers, std::string(header_line).c_str());
  if (request->headers != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);

  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    return fail_early("the request could not be queued");
  }
  // Only the owning pointer moves; the Request keeps its address, so the pointers given to curl
  // stay valid.
  running_.emplace(id, std::move(request));
  return id;
}

// Detaches the easy handle before destroying it, and frees the header list only after the handle
// that refers to it. Cleared pointers make a second call do nothing.
void HttpClient::Release(Request& request, void* multi) {
  if (request.easy != nullptr) {
    if (multi != nullptr) curl_multi_remove_handle(static_cast<CURLM*>(multi), request.easy);
    curl_easy_cleanup(request.easy);
    request.easy = nullptr;
  }
  if (request.headers != nullptr) {
    curl_slist_free_all(request.headers);
    request.headers = nullptr;
  }
}

void HttpClient::Poll() {
  if (polling_) return;  // a callback that polls again waits for the next frame
  polling_ = true;
  if (multi_ != nullptr && !running_.empty()) {
    auto* multi = static_cast<CURLM*>(multi_);
    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Request* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      CURLcode result = msg->data.result;  // read before the handle goes: msg dies with it
      auto it = raw ? running_.find(raw->id) : running_.end();
      if (it == running_.end()) continue;
      std::unique_ptr<Request> request = std::move(it->second);
      running_.erase(it);
      HttpResponse& response = request->response;
      curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &response.status);
      // Tested first: stopping in the write callback reaches here as a plain write error, which
      // would hide the real cause.
      if (request->too_large || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "the answer is larger than " + SizeText(request->max_bytes);
        response.body.clear();
      } else if (result != CURLE_OK) {
        response.error = request->error_buffer[0] != '\0' ? std::string(request->error_buffer)
                                                          : std::string(curl_easy_strerror(result));
        response.body.clear();
      } else if (response.status < 200 || response.status >= 300) {
        // The body is kept here, unlike in the failures above: a 404 gives "HTTP 404" together
        // with the page the server sent.
        response.error = "HTTP " + std::to_string(response.status);
      } else {
        response.ok = true;
      }
      Release(*request, multi_);
      done_.push_back(std::move(request));
    }
  }
  // Callbacks may start or cancel requests: each one is taken off the queue before it runs.
  bool called = false;
  // The queue is looked at afresh each round, so a request that a callback starts and that fails
  // at once is also answered in this loop.
  while (!done_.empty()) {
    std::unique_ptr<Request> request = std::move(done_.front());
    done_.pop_front();
    if (!request->callback) continue;
    // An exception must not escape: polling_ would stay true and every later Poll would return at
    // once.
    try {
      request->callback(std::move(request->response));
    } catch (const std::exception& e) {
      Log::Error("HTTP callback for " + request->url + " threw: " + e.what());
    } catch (...) {
      Log::Error("HTTP callback for " + request->url + " threw");
    }
    called = true;
  }
  // A request a callback started goes on the wire now (the perform does not wait): a chain of
  // requests, each started by the answer to the one before, then takes a frame a request, not two.
  if (called && multi_ != nullptr && !running_.empty()) {
    // Transfers that end during this call are collected by the next Poll.
    int still_running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &still_running);
  }
  polling_ = false;
}

// A running request must be released before it is erased; one in done_ already was. A request
// whose callback is now running is in neither container, so cancelling it returns false.
bool HttpClient::Cancel(RequestId id) {
  if (auto it = running_.find(id); it != running_.end()) {
    Release(*it->second, multi_);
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
  for (auto& [id, request] : running_) Release(*request, multi_);
  running_.clear();
  done_.clear();
}

}  // namespace vx
