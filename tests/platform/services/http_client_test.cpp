/*
 * Runs HttpClient against servers on the loopback interface and checks what its callbacks receive:
 * good answers, HTTP errors, failed connections, size and time limits, pictures, cancelling and
 * chained requests. Requests are started with Get, Post or GetImage, and their results arrive only
 * while the test's own thread calls Poll, so the tests loop on PollUntil or Fetch. The fixture's
 * routes run on the server's threads and share the received body and type with the tests under a
 * mutex.
 */
#include "platform/services/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "support/closed_port.h"
#include "support/local_http_server.h"
#include "support/log_capture.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

// A socket listening on a loopback port of its own.
class LoopbackSocket {
 public:
  LoopbackSocket() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, which lets the system pick a free one, so tests running side by side
    // do not collide.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Reads the address back, since the port the system chose is known only after bind.
    socklen_t length = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 4);
  }
  ~LoopbackSocket() { ::close(fd_); }
  int fd() const { return fd_; }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Answers one connection with bytes that are not HTTP, then closes it.
class GarbageServer {
 public:
  // The socket already listens when the thread starts, so a client may connect before accept is
  // reached; the system queues the connection.
  GarbageServer() {
    thread_ = std::thread([this] {
      pollfd p{socket_.fd(), POLLIN, 0};
      // The five-second limit lets the thread end even if no client comes; without it the join in
      // the destructor would wait forever.
      if (::poll(&p, 1, 5000) != 1) return;
      int client = ::accept(socket_.fd(), nullptr, nullptr);
      if (client < 0) return;
      char buf[4096];
      pollfd c{client, POLLIN, 0};
      // The request is read before answering because closing a TCP socket with unread input can
      // reset the connection and lose the reply.
      if (::poll(&c, 1, 5000) == 1) [[maybe_unused]] auto n = ::read(client, buf, sizeof buf);
      const char reply[] = "\x01\x02 this is not HTTP at all\r\n\r\n";
      // The size less one leaves out the string's closing zero byte.
      [[maybe_unused]] auto w = ::write(client, reply, sizeof reply - 1);
      ::close(client);
    });
  }
  ~GarbageServer() { thread_.join(); }
  int port() const { return socket_.port(); }

 private:
  // Declared before the thread, so it is listening before the thread uses it and is closed only
  // after the join.
  LoopbackSocket socket_;
  std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    http_.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    http_.routes().Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread while the test reads these strings on its own, so both
      // sides take the lock.
      std::lock_guard<std::mutex> lock(mutex_);
      received_body_ = req.body;
      received_type_ = req.get_header_value("Content-Type");
      res.set_content("{\"ok\":true}", "application/json");
    });
    http_.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("{\"error\":\"no such level\"}", "application/json");
    });
    http_.routes().Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Image::Filled(3, 2, 0x11223344).EncodePng(), "image/png");
    });
    http_.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>a page, not a picture</html>", "text/html");
    });
    http_.routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    // The same 4096 bytes as /big, but in eight parts of 512 with no length announced, so a client
    // can notice the excess only by counting what arrives.
    http_.routes().Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 4096) {
          sink.done();
        } else {
          std::string part(512, 'y');
          sink.write(part.data(), part.size());
        }
        return true;
      });
    });
    // The 800 ms outlast both the 200 ms timeout and the roughly 50 ms of polling in the tests
    // that use this route.
    http_.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(800ms);
      res.set_content("late", "text/plain");
    });
    http_.routes().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    http_.Start();
  }
  ~HttpClientTest() override { http_.Stop(); }  // before the members its handlers use

  std::string Url(std::string_view path) const { return http_.Root() + std::string(path); }

  // Polls until `done` holds or a few seconds pass; false on the deadline.
  static bool PollUntil(HttpClient& client, const std::function<bool()>& done, std::chrono::seconds limit = 5s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so a result delivered by the last Poll still
    // counts, and a condition that already holds needs no Poll.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      client.Poll();
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  // One GET, polled to its end.
  std::optional<HttpResponse> Fetch(HttpClient& client, const std::string& url) {
    // Stays empty if the wait runs out, which is why callers assert has_value before reading it.
    std::optional<HttpResponse> got;
    client.Get(url, [&](HttpResponse r) { got = std::move(r); });
    EXPECT_TRUE(PollUntil(client, [&] { return got.has_value(); })) << url;
    return got;
  }

  // Being the first member it would be destroyed last, after the mutex and strings its handlers
  // touch; hence the explicit Stop in the destructor.
  test::LocalHttpServer http_;
  std::mutex mutex_;
  std::string received_body_;
  std::string received_type_;
};

TEST_F(HttpClientTest, GetDeliversA2xxAnswerOnlyFromPoll) {
  HttpClient client;
  std::optional<HttpResponse> got;
  client.Get(Url("/hello"), [&](HttpResponse r) { got = std::move(r); });
  EXPECT_FALSE(got.has_value()) << "callbacks run only inside Poll";
  // A request counts as pending from the call to Get until its callback has been delivered.
  EXPECT_EQ(client.PendingCount(), 1u);
  ASSERT_TRUE(PollUntil(client, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hello");
  EXPECT_EQ(got->error, "");
  EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsTheBodyAndTheHeaderLine) {
  HttpClient client;
  std::optional<HttpResponse> got;
  const std::string body = "{\"level\":10101,\"score\":1250,\"text\":\"" + std::string(3000, 'a') + "\"}";
  client.Post(Url("/echo"), body, "Content-Type: application/json", [&](HttpResponse r) { got = std::move(r); });
  ASSERT_TRUE(PollUntil(client, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->body, "{\"ok\":true}");
  std::lock_guard<std::mutex> lock(mutex_);
  EXPECT_EQ(received_body_, body);
  EXPECT_EQ(received_type_, "application/json");
}

TEST_F(HttpClientTest, AnswersThatAreNot2xxOrDoNotArriveFailWithAnErrorText) {
  test::ClosedPort nobody_listens;
  GarbageServer garbage;
  // A status of 0 means no HTTP answer came; a null body means the text is not compared, as for
  // the server's own 404 page.
  struct Case {
    std::string url;
    long status;
    const char* error_part;
    const char* body;
  };
  // "onnect" matches the word with either a capital or a small c. An empty error part is found in
  // any text, so for the last row the check that the error is not empty carries the weight.
  const Case cases[] = {
      {Url("/missing"), 404, "HTTP 404", "{\"error\":\"no such level\"}"},
      {Url("/no-route"), 404, "HTTP 404", nullptr},
      {"http://127.0.0.1:" + std::to_string(nobody_listens.port()) + "/", 0, "onnect", ""},
      {"http://127.0.0.1:" + std::to_string(garbage.port()) + "/", 0, "HTTP", ""},
      {"file:///etc/passwd", 0, "file", ""},
      {"not a url at all", 0, "", ""},
  };
  HttpClient client;
  for (const Case& c : cases) {
    std::optional<HttpResponse> got = Fetch(client, c.url);
    ASSERT_TRUE(got.has_value()) << c.url;
    EXPECT_FALSE(got->ok) << c.url;
    EXPECT_EQ(got->status, c.status) << c.url;
    EXPECT_FALSE(got->error.empty()) << c.url;
    EXPECT_NE(got->error.find(c.error_part), std::string::npos) << c.url << ": " << got->error;
    if (c.body) {
      EXPECT_EQ(got->body, c.body) << c.url;
    }
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
  HttpClient client;
  std::optional<HttpResponse> got = Fetch(client, Url("/moved"));
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->body, "hello");
}

TEST_F(HttpClientTest, AnAnswerOverTheSizeCapFails) {
  // With a cap of 1024 the chunked answer goes over it in its third part, at 1536 bytes; the body
  // must then be empty, not cut short.
  HttpClient client(HttpOptions{.max_answer_bytes = 1024});
  for (const char* path : {"/big", "/big-chunked"}) {
    std::optional<HttpResponse> got = Fetch(client, Url(path));
    ASSERT_TRUE(got.has_value()) << path;
    EXPECT_FALSE(got->ok) << path;
    EXPECT_EQ(got->error, "the answer is larger than 1024 bytes") << path;
    EXPECT_EQ(got->body, "") << path;
  }
  // The same client and route succeed under the default options, which shows that the cap caused
  // the failure and that options can change between requests.
  client.SetOptions(HttpOptions{});
  std::optional<HttpResponse> got = Fetch(client, Url("/big-chunked"));
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->body.size(), 4096u);
}

TEST_F(HttpClientTest, ARequestPastItsTimeoutFails) {
  // The limit is a quarter of the route's 800 ms delay, so the answer cannot arrive in time.
  HttpClient client(HttpOptions{.total_timeout = 200ms});
  std::optional<HttpResponse> got = Fetch(client, Url("/slow"));
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->ok);
  EXPECT_NE(got->error.find("timed out"), std::string::npos) << got->error;
}

TEST_F(HttpClientTest, GetImageDeliversAPictureOrSaysTheAnswerIsNotOne) {
  HttpClient client;
  struct Result {
    HttpResponse response;
    std::optional<Image> image;
  };
  auto fetch_image = [&](const std::string& url) {
    std::optional<Result> got;
    client.GetImage(url, [&](HttpResponse r, std::optional<Image> image) { got = Result{std::move(r), std::move(image)}; });
    EXPECT_TRUE(PollUntil(client, [&] { return got.has_value(); }));
    // After a timeout this gives a default Result, so the checks that follow fail without reading
    // an empty optional.
    return got.value_or(Result{});
  };
  Result picture = fetch_image(Url("/picture.png"));
  EXPECT_TRUE(picture.response.ok);
  ASSERT_TRUE(picture.image.has_value());
  EXPECT_EQ(picture.image->width, 3);
  EXPECT_EQ(picture.image->height, 2);
  // Column 2, row 1 is the last pixel of the 3 x 2 picture, so the size and the channel order both
  // have to survive the trip through PNG.
  EXPECT_EQ(picture.image->PixelAt(2, 1), 0x11223344u);

  test::LogCapture log;
  Result page = fetch_image(Url("/page"));
  EXPECT_FALSE(page.response.ok);
  // The transfer itself worked, so the status stays 200; only decoding the body turns ok to false.
  EXPECT_EQ(page.response.status, 200);
  EXPECT_EQ(page.response.error, "the answer is not a picture");
  EXPECT_FALSE(page.image.has_value());

  Result missing = fetch_image(Url("/missing"));
  EXPECT_FALSE(missing.response.ok);
  EXPECT_EQ(missing.response.error, "HTTP 404");
  EXPECT_FALSE(missing.image.has_value());
}

TEST_F(HttpClientTest, CancelledAndDestroyedRequestsNeverCallBack) {
  // Lives outside the block, so a callback made while the client is being destroyed would still
  // have a valid counter to raise.
  std::atomic<int> calls = 0;
  {
    HttpClient client;
    HttpClient::RequestId id = client.Get(Url("/slow"), [&](HttpResponse) { ++calls; });
    client.Get(Url("/slow"), [&](HttpResponse) { ++calls; });
    // About 50 ms of polling gets both requests under way while their answers are still some 750
    // ms off.
    for (int i = 0; i < 10; ++i) {
      client.Poll();
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(client.Cancel(id));
    // The id is spent after the first Cancel; the other request stays pending and is dropped by
    // the client's destructor.
    EXPECT_FALSE(client.Cancel(id));
    EXPECT_EQ(client.PendingCount(), 1u);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ABadHeaderLineIsRefusedFromTheNextPoll) {
  HttpClient client;
  std::optional<HttpResponse> got;
  test::LogCapture log;
  // The line break would turn one header line into two, so the whole request has to be refused.
  client.Post(Url("/echo"), "{}", "Content-Type: text/plain\r\nX-Injected: 1", [&](HttpResponse r) { got = std::move(r); });
  // Even an immediate refusal is not reported from inside Post; it waits for Poll like other
  // results.
  EXPECT_FALSE(got.has_value());
  client.Poll();
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->ok);
  EXPECT_NE(got->error.find("line break"), std::string::npos);
  std::lock_guard<std::mutex> lock(mutex_);
  // The /echo handler would have stored "{}" here had the request reached it.
  EXPECT_EQ(received_body_, "") << "nothing was sent";
}

TEST_F(HttpClientTest, ACallbackMayStartTheNextRequest) {
  HttpClient client;
  std::vector<std::string> bodies;
  client.Get(Url("/hello"), [&](HttpResponse first) {
    bodies.push_back(first.body);
    // Post is called while Poll is still delivering the first answer, so the client's list of
    // requests changes during delivery. The empty string stands for no extra header line.
    client.Post(Url("/echo"), "second", "", [&](HttpResponse second) { bodies.push_back(second.body); });
  });
  ASSERT_TRUE(PollUntil(client, [&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies[0], "hello");
  EXPECT_EQ(bodies[1], "{\"ok\":true}");
}

// The next request of a chain goes out as the answer before it is handled, not at the next poll:
// the start-up's ping and balance query then take a frame each.
TEST_F(HttpClientTest, ARequestACallbackStartsGoesOutAtOnce) {
  HttpClient client;
  std::optional<HttpResponse> second;
  bool first = false;
  client.Get(Url("/hello"), [&](HttpResponse) {
    first = true;
    client.Get(Url("/hello"), [&](HttpResponse r) { second = std::move(r); });
  });
  ASSERT_TRUE(PollUntil(client, [&] { return first; }));
  // The second answer must still be outstanding here, or the single Poll below would prove
  // nothing.
  ASSERT_FALSE(second.has_value());
  std::this_thread::sleep_for(300ms);  // the server answers meanwhile
  // Exactly one Poll: had the request not gone out before the sleep, its answer could not be ready
  // now.
  client.Poll();
  ASSERT_TRUE(second.has_value()) << "the second request waited for this poll to be sent";
  EXPECT_TRUE(second->ok);
}

}  // namespace
}  // namespace vx
