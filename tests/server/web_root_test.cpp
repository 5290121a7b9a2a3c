// The web build's files under /play/: names, content types, the compressed copies, revalidation,
// and nothing outside the build's folder.
#include "server/http/web_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace vxs::test {
namespace {

void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Gives the first header of that name, or an empty string when there is none, so a test that
// expects "" expects no such header.
std::string Header(const WebRoot::Answer& a, const std::string& name) {
  for (const auto& [key, value] : a.headers)
    if (key == name) return value;
  return {};
}

// The fixture writes a small build into a temporary folder. `dir` is declared before `web` because
// `web` is built from its path, and the files are written only after `web` exists, so these tests
// need WebRoot to look for them when it serves. `secret.txt` lies one level above `play` as the
// bait for paths that climb out.
class WebRootTest : public ::testing::Test {
 protected:
  WebRootTest() : web(dir.path() / "play") {
    std::filesystem::create_directories(dir / "play");
    Write(dir / "play" / "vendrix.html", "<!doctype html>page");
    Write(dir / "play" / "vendrix.wasm", "wasm bytes");
    Write(dir / "play" / "vendrix.wasm.gz", "gzipped wasm");
    Write(dir / "play" / "vendrix.wasm.br", "brotli wasm");
    Write(dir / "play" / "vendrix.js", "js");
    Write(dir / "play" / ".hidden.js", "secret");
    Write(dir / "secret.txt", "outside");
  }
  WebRoot::Answer Get(const std::string& path, const std::string& encodings = "", const std::string& etag = "") {
    return web.Serve("GET", path, encodings, etag);
  }
  vx::test::TempDir dir;
  WebRoot web;
};

// Each stored copy holds different text, so the body alone shows which file was chosen. For
// `vendrix.wasm`, "gzip, deflate, br" gives the brotli copy, "br;q=0, gzip" rules that out and
// gives the gzip one, and "br;q=0, gzip;q=0.0" leaves the plain file with no Content-Encoding. The
// content type stays that of the uncompressed file.
TEST_F(WebRootTest, FilesComeWithTheirTypesAndTheCompressedCopyTheBrowserTakes) {
  struct Case {
    std::string path, encodings;
    std::string body, type, coding;
  } cases[] = {
      {"/play/", "gzip", "<!doctype html>page", "text/html; charset=utf-8", ""},
      {"/play/vendrix.js", "", "js", "text/javascript; charset=utf-8", ""},
      {"/play/vendrix.wasm", "", "wasm bytes", "application/wasm", ""},
      {"/play/vendrix.wasm", "gzip, deflate", "gzipped wasm", "application/wasm", "gzip"},
      {"/play/vendrix.wasm", "gzip, deflate, br", "brotli wasm", "application/wasm", "br"},
      {"/play/vendrix.wasm", "br;q=0, gzip", "gzipped wasm", "application/wasm", "gzip"},
      {"/play/vendrix.wasm", "br;q=0, gzip;q=0.0", "wasm bytes", "application/wasm", ""},
  };
  for (const Case& c : cases) {
    WebRoot::Answer a = Get(c.path, c.encodings);
    EXPECT_EQ(a.status, 200) << c.path << " " << c.encodings;
    EXPECT_EQ(a.body, c.body) << c.path << " " << c.encodings;
    EXPECT_EQ(a.content_type, c.type) << c.path;
    EXPECT_EQ(Header(a, "Content-Encoding"), c.coding) << c.path << " " << c.encodings;
    EXPECT_EQ(Header(a, "Vary"), "Accept-Encoding");
    EXPECT_EQ(Header(a, "Cache-Control"), "no-cache") << "names carry no version: always revalidated";
  }
  // HEAD answers with the status of a GET but leaves the body out.
  EXPECT_EQ(web.Serve("HEAD", "/play/vendrix.js", "", "").body, "");
  EXPECT_EQ(web.Serve("HEAD", "/play/vendrix.js", "", "").status, 200);
}

TEST_F(WebRootTest, AnUnchangedFileIsRevalidatedWithoutItsBody) {
  WebRoot::Answer first = Get("/play/vendrix.wasm", "gzip");
  const std::string etag = Header(first, "ETag");
  // An empty tag would make the second request an ordinary one, so the test stops here.
  ASSERT_FALSE(etag.empty());
  WebRoot::Answer again = Get("/play/vendrix.wasm", "gzip", etag);
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());
  EXPECT_NE(Header(Get("/play/vendrix.wasm"), "ETag"), etag) << "each encoding is its own representation";
  // A new build is a new file: the old tag no longer matches.
  Write(dir / "play" / "vendrix.wasm.gz", "a new build's gzipped wasm");
  // The new text is 26 bytes against the old 12, so the two files differ in size even if both were
  // written within one tick of the file clock.
  EXPECT_EQ(Get("/play/vendrix.wasm", "gzip", etag).status, 200);
}

TEST_F(WebRootTest, NothingOutsideTheBuildOrOfAnUnknownKindIsServed) {
  // `.hidden.js` and `vendrix.wasm.gz` do exist in the folder, so their 404 comes from the name
  // and not from a missing file. The first two paths try to climb out, once with plain dots and
  // once with encoded ones.
  for (const std::string path : {"/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/.hidden.js", "/play/nothing.js",
                                 "/play/vendrix.wasm.gz", "/play/sub/vendrix.js", "/play//etc/passwd", "/play/CMakeCache.txt2"}) {
    WebRoot::Answer a = Get(path, "gzip");
    EXPECT_EQ(a.status, 404) << path;
    EXPECT_EQ(a.body.find("outside"), std::string::npos) << path;
  }
  EXPECT_EQ(web.Serve("POST", "/play/vendrix.js", "", "").status, 405);
  WebRoot::Answer folder = Get("/play");
  EXPECT_EQ(folder.status, 301);
  EXPECT_EQ(Header(folder, "Location"), "/play/");
  // The prefix has to end at a slash or at the end of the path, so "/playground" is not taken for
  // "/play".
  EXPECT_TRUE(WebRoot::Owns("/play/x") && WebRoot::Owns("/play") && !WebRoot::Owns("/playground") && !WebRoot::Owns("/vdx/"));
}

}  // namespace
}  // namespace vxs::test
