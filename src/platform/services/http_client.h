#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/image.h"

namespace vx {

/// The outcome of one HTTP request.
struct HttpResponse {
  bool ok = false;    ///< true only for a 2xx answer that arrived whole
  long status = 0;    ///< the HTTP status, 0 when no answer came
  std::string body;   ///< the answer's body (also kept for non-2xx answers)
  std::string error;  ///< empty when ok; curl's text for transport errors, "HTTP 404" for statuses
};

/// Limits applied to each request (changes apply to later requests).
struct HttpOptions {
  std::chrono::milliseconds connect_timeout{10000};  ///< 10 s to connect
  std::chrono::milliseconds total_timeout{30000};    ///< 30 s for the whole request
  std::size_t max_answer_bytes = 16u << 20;          ///< 16 MiB; a longer answer fails
};

/// An asynchronous HTTP client on libcurl's multi interface. Nothing blocks: requests advance
/// in Poll(), called once a frame by the main loop, and their callbacks run there and only
/// there. https certificates are always verified. Destroying the client cancels what is
/// pending without calling back. A callback must not destroy the client.
class HttpClient {
 public:
  using RequestId = std::uint64_t;
  using Callback = std::function<void(HttpResponse)>;
  /// The image is set exactly when the response is ok.
  using ImageCallback = std::function<void(HttpResponse, std::optional<Image>)>;

  explicit HttpClient(HttpOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET request.
  RequestId Get(std::string_view url, Callback callback);
  /// A GET with one extra header line (e.g. "Authorization: Bearer ..."), refused like Post's.
  RequestId Get(std::string_view url, std::string_view header_line, Callback callback);
  /// Starts a POST of `body` with one extra header line (e.g. "Content-Type: application/json";
  /// empty for none). A header line with a line break is refused (the callback gets the error).
  RequestId Post(std::string_view url, std::string_view body, std::string_view header_line, Callback callback);
  /// A GET whose answer is decoded as a PNG or JPEG picture; an answer that is not a picture
  /// fails with the error "the answer is not a picture".
  RequestId GetImage(std::string_view url, ImageCallback callback);

  /// Advances every request without waiting and runs the callbacks of those that ended.
  void Poll();
  /// Drops one request without calling back; false when it is not pending.
  bool Cancel(RequestId id);
  /// Drops every pending request without calling back.
  void CancelAll();
  /// Requests started whose callback has not run yet.
  std::size_t PendingCount() const { return running_.size() + done_.size(); }

  void SetOptions(const HttpOptions& options) { options_ = options; }
  const HttpOptions& options() const { return options_; }

 private:
  struct Request;
  RequestId Start(std::string_view url, const std::string* body, std::string_view header_line, Callback callback);
  static void Release(Request& request, void* multi);
  /// The web build's fetch lands here with each answer (the request is its user data).
  static void Arrived(void* fetch);

  HttpOptions options_;
  void* multi_ = nullptr;  // CURLM*
  RequestId next_id_ = 1;
  std::map<RequestId, std::unique_ptr<Request>> running_;
  std::deque<std::unique_ptr<Request>> done_;  // ended, callback not yet run
  bool polling_ = false;
};

}  // namespace vx
