/*
 * Runs a Curl object against a loopback server and checks what a transfer leaves behind: body,
 * result code, HTTP status, headers, addresses and local files. The fixture's helpers build a
 * CurlRequest, run it to its end and return the body, after which the tests read the outcome from
 * the shared curl member. That member is reused within a test, so several cases also check that
 * one request's settings do not leak into the next. RecordingProgress hooks into the same object
 * to log progress or to end a transfer early.
 */
#include "Curl.h"
#include "DownloadServerFixture.h"
#include "LogCapture.h"

#include <atomic>
#include <sys/stat.h>
#include <vector>

namespace zelo::test {
namespace {

struct RecordingProgress : ICurlProgress {
  bool stopRequested() override { return stop; }
  int reportProgress(unsigned int total, unsigned int received, float) override {
    reports.push_back({total, received});
    // A non-zero answer aborts the transfer. With abortAfter at 0 the answer is 0 whatever
    // arrives; with 1, the first report that counts a byte aborts.
    return abortAfter > 0 && received >= abortAfter ? 1 : 0;
  }
  struct Report {
    unsigned int total;
    unsigned int received;
  };
  std::vector<Report> reports;
  unsigned int abortAfter = 0;
  bool stop = false;
};

class CurlTransferTest : public DownloadServerFixture {
protected:
  std::string get(const std::string& url, bool headerOnly = false) {
    CurlRequest request;
    request.url = url.c_str();
    request.headerOnly = headerOnly;
    return run(request);
  }

  std::string run(const CurlRequest& request) {
    JMBuffer body;
    curl.transfer(request, body);
    // chars() may be null when there is no body, and a std::string must not be built from a null
    // pointer.
    return std::string(body.chars() ? body.chars() : "", static_cast<size_t>(body.length()));
  }

  std::string toFile(const std::string& url, const std::string& path) {
    CurlRequest request;
    request.url = url.c_str();
    request.localFile = path.c_str();
    request.toFile = true;
    return run(request);
  }

  Curl curl;
};

TEST_F(CurlTransferTest, MemoryGetDeliversBodyStatusHeadersAndAddresses) {
  server.writeFile("a.bin", pattern(100000));
  EXPECT_EQ(get(server.url("/files/a.bin")), pattern(100000));
  EXPECT_EQ(curl.curlCode(), 0);
  EXPECT_EQ(curl.httpStatus(), 200);
  // rfind() limited to position 0 can match only at the start, so this tests that the text begins
  // with the final status line.
  EXPECT_EQ(curl.responseHeaders().rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_NE(curl.responseHeaders().find("Content-Length: 100000\r\n"), std::string::npos);
  EXPECT_EQ(curl.serverIp(), "127.0.0.1");
  EXPECT_EQ(curl.localIp(), "127.0.0.1");
}

TEST_F(CurlTransferTest, ErrorStatusKeepsHeadersAndDropsBody) {
  EXPECT_EQ(get(server.url("/status/404")), "");
  // An HTTP error is not a curl error: the transfer itself worked, so only httpStatus() tells a
  // 404 from a success.
  EXPECT_EQ(curl.curlCode(), 0);
  EXPECT_EQ(curl.httpStatus(), 404);
  EXPECT_NE(curl.responseHeaders().find("X-Test-Status: 404\r\n"), std::string::npos);
}

TEST_F(CurlTransferTest, HeaderOnlyGivesHeaderTextAndLeavesNoTraceOnTheNextRequest) {
  server.writeFile("h.txt", "body text");
  std::string headers = get(server.url("/files/h.txt"), true);
  EXPECT_EQ(headers, curl.responseHeaders());
  EXPECT_NE(headers.find("Content-Length: 9\r\n"), std::string::npos);
  EXPECT_EQ(get(server.url("/status/404"), true), "");
  EXPECT_EQ(curl.httpStatus(), 404);
  // A header-only option left on the reused handle would return header text here instead of the
  // file.
  EXPECT_EQ(get(server.url("/files/h.txt")), "body text");
}

TEST_F(CurlTransferTest, EncodedBodiesAndPostWithHeaderLines) {
  EXPECT_EQ(get(server.url("/gzip")).substr(0, 20), "gzip body gzip body ");
  EXPECT_EQ(get(server.url("/chunked")), "chunk 0;chunk 1;chunk 2;chunk 3;chunk 4;");

  const char body[] = "a=1&b=2";
  CurlRequest post;
  std::string url = server.url("/echo");
  post.url = url.c_str();
  post.postData = body;
  // The 7 characters of the body without the array's terminating zero.
  post.postLength = 7;
  post.headerLines = {"X-Morix: yes"};
  std::string echo = run(post);
  EXPECT_NE(echo.find("\"method\": \"POST\""), std::string::npos) << echo;
  EXPECT_NE(echo.find("\"body\": \"a=1&b=2\""), std::string::npos);
  EXPECT_NE(echo.find("\"X-Morix\": \"yes\""), std::string::npos);
  // The next request is a plain GET without the last request's headers.
  std::string again = get(url);
  EXPECT_NE(again.find("\"method\": \"GET\""), std::string::npos);
  EXPECT_EQ(again.find("X-Morix"), std::string::npos);
}

TEST_F(CurlTransferTest, RedirectsAreFollowedUpToTwentyAndOnlyToHttp) {
  EXPECT_EQ(get(server.url("/redirect/3")), "redirected");
  EXPECT_EQ(curl.httpStatus(), 200);
  size_t blocks = 0;
  for (size_t at = 0; (at = curl.responseHeaders().find("HTTP/1.1 ", at)) != std::string::npos; ++at) ++blocks;
  // The header text collects each hop: three redirects plus the final answer make four status
  // lines.
  EXPECT_EQ(blocks, 4u);
  EXPECT_EQ(get(server.url("/redirect/20")), "redirected");
  get(server.url("/redirect/21"));
  // 47 is libcurl's code for too many redirects. Twenty hops still pass and the twenty-first
  // fails; the endless loop ends the same way.
  EXPECT_EQ(curl.curlCode(), 47);
  get(server.url("/loop"));
  EXPECT_EQ(curl.curlCode(), 47);
  std::string local = scratch("secret.txt");
  writeLocal(local, "local secret");
  // The file exists, so the empty result comes from the refused scheme and not from a missing
  // file. Code 1 is libcurl's unsupported protocol.
  EXPECT_EQ(get("file://" + local), "");
  EXPECT_EQ(curl.curlCode(), 1);
}

TEST_F(CurlTransferTest, TlsTrustsTheBundleCaAndRefusesBadLeaves) {
  server.writeFile("t.txt", "over tls");
  EXPECT_EQ(get(server.url("/files/t.txt", LoopbackHttpServer::Tls::Good)), "over tls");
  EXPECT_EQ(curl.curlCode(), 0);
  for (auto tls : {LoopbackHttpServer::Tls::WrongHost, LoopbackHttpServer::Tls::SelfSigned}) {
    EXPECT_EQ(get(server.url("/files/t.txt", tls)), "");
    // 60 is libcurl's code for a peer certificate that could not be verified.
    EXPECT_EQ(curl.curlCode(), 60);
  }
  // This folder has no ca/cacert.pem. The certificate accepted above must now fail, so trust comes
  // from the bundle alone, and the changed path takes effect on a Curl object already in use.
  setResourceRootPath(scratch("no-bundle/"));
  get(server.url("/files/t.txt", LoopbackHttpServer::Tls::Good));
  EXPECT_EQ(curl.curlCode(), 60);
}

TEST_F(CurlTransferTest, UrlsAreEncodedUnlessSwitchedOff) {
  server.writeFile("a b.txt", "spaced");
  EXPECT_EQ(get(server.url("/files/a b.txt")), "spaced");
  encodeUriEnabled = false;
  get(server.url("/files/a b.txt"));
  // libcurl rejects the raw space as a malformed URL, code 3. The flag is global; TearDown
  // switches it on again.
  EXPECT_EQ(curl.curlCode(), 3);
}

TEST_F(CurlTransferTest, CompleteFileIsAnsweredByTheProbeAlone) {
  server.writeFile("done.bin", pattern(5000));
  std::string local = scratch("done.bin");
  writeLocal(local, pattern(5000));
  RecordingProgress progress;
  curl.setProgress(&progress);
  // The local file already has the server's 5000 bytes, so the size check ends the job with no
  // body and no progress report.
  EXPECT_EQ(toFile(server.url("/files/done.bin"), local), "");
  EXPECT_EQ(curl.curlCode(), 0);
  EXPECT_EQ(curl.httpStatus(), 200);
  EXPECT_TRUE(progress.reports.empty());
  // The server lists the Range header of each request it got for this path. One empty entry means
  // a single request without a range.
  EXPECT_EQ(get(server.url("/requests/files/done.bin")), "[\"\"]");
}

TEST_F(CurlTransferTest, PartialFileResumesWithOffsetsInTheProgress) {
  const size_t size = 300000;
  server.writeFile("part.bin", pattern(size));
  std::string local = scratch("part.bin");
  writeLocal(local, pattern(size).substr(0, 100000));
  RecordingProgress progress;
  curl.setProgress(&progress);
  toFile(server.url("/files/part.bin"), local);
  EXPECT_EQ(curl.curlCode(), 0);
  EXPECT_EQ(curl.httpStatus(), 206);
  EXPECT_EQ(curl.resumeOffset(), 100000);
  EXPECT_EQ(readFile(local), pattern(size));
  ASSERT_FALSE(progress.reports.empty());
  EXPECT_EQ(progress.reports.back().total, size);
  EXPECT_EQ(progress.reports.back().received, size);
  // Reports include the bytes already on disk: the first lies above 100000, and the last reaches
  // 300000 although only 200000 bytes were sent.
  EXPECT_GT(progress.reports.front().received, 100000u);
  EXPECT_NE(curl.responseHeaders().find("Content-Range: bytes 100000-299999/300000"), std::string::npos);
}

// The probe of the second file must not carry the first file's Range: its
// 206 length would equal the partial size and call the file complete.
TEST_F(CurlTransferTest, ProbeAfterAResumeAsksForTheWholeFile) {
  server.writeFile("first.bin", pattern(1000));
  server.writeFile("second.bin", pattern(1600));
  std::string first = scratch("first.bin");
  std::string second = scratch("second.bin");
  // The sizes are chosen to collide. The first file resumes at 400; if "bytes=400-" stayed set,
  // the probe of the 1600-byte file would report 1600 - 400 = 1200 bytes, exactly what is on disk
  // for the second.
  writeLocal(first, pattern(1000).substr(0, 400));
  writeLocal(second, pattern(1600).substr(0, 1200));
  toFile(server.url("/files/first.bin"), first);
  ASSERT_EQ(readFile(first), pattern(1000));
  toFile(server.url("/files/second.bin"), second);
  EXPECT_EQ(curl.curlCode(), 0);
  EXPECT_EQ(readFile(second), pattern(1600));
  // Two requests: the probe without a range, then the resume from byte 1200.
  EXPECT_EQ(get(server.url("/requests/files/second.bin")), "[\"\", \"bytes=1200-\"]");
}

TEST_F(CurlTransferTest, ToFileFailuresNeverWriteIntoTheFile) {
  std::string local = scratch("kept.bin");
  writeLocal(local, "");
  toFile(server.url("/status/404"), local);
  // With an empty local file there is nothing to resume, so the 404 ends as a completed transfer,
  // yet its error body must not land in the file.
  EXPECT_EQ(curl.curlCode(), 0);
  EXPECT_EQ(curl.httpStatus(), 404);
  EXPECT_EQ(readFile(local), "");
  // Resuming against a server that answers without a range fails in libcurl.
  writeLocal(local, "kept");
  toFile(server.url("/status/404"), local);
  EXPECT_NE(curl.curlCode(), 0);
  EXPECT_EQ(readFile(local), "kept");

  LogCapture log(2);
  toFile(server.url("/files/x"), scratch("missing/dir/x.bin"));
  // The parent folder does not exist, so the file cannot be opened. The caller sees code 52 and
  // status 0, with the reason only in the log.
  EXPECT_EQ(curl.curlCode(), 52);
  EXPECT_EQ(curl.httpStatus(), 0);
  EXPECT_TRUE(log.contains("Open file error:"));
}

TEST_F(CurlTransferTest, StalledServerFreesTheThreadWithCode42) {
  // Far below the 15000 that TearDown restores, so that the stall is noticed quickly.
  noResponseTimeout = 700;
  LogCapture log(1);
  get(server.url("/stall/1000"));
  EXPECT_EQ(curl.curlCode(), 42);
  // The status line came, but an answer cut short reports none.
  EXPECT_EQ(curl.httpStatus(), 0);
  EXPECT_TRUE(log.contains("no received data over 700 second,retry"));
}

TEST_F(CurlTransferTest, StopAndProgressAnswerAbortTheTransfer) {
  RecordingProgress progress;
  progress.abortAfter = 1;
  curl.setProgress(&progress);
  get(server.url("/blob/5000000?rate=2000000"));
  EXPECT_EQ(curl.curlCode(), 42);
  // Exactly one report: after the non-zero answer no further progress call may come.
  EXPECT_EQ(progress.reports.size(), 1u);

  RecordingProgress stopped;
  // Set before the transfer starts, so the request ends through stopRequested() alone, without a
  // progress report.
  stopped.stop = true;
  curl.setProgress(&stopped);
  get(server.url("/never"));
  EXPECT_EQ(curl.curlCode(), 42);
  EXPECT_TRUE(stopped.reports.empty());
}

TEST_F(CurlTransferTest, BodyTooLargeForABufferFailsInsteadOfBeingCut) {
  LogCapture log(1);
  std::string body = get(server.url("/blob/600000000"));
  EXPECT_EQ(body, "");
  // 23 is libcurl's write error, raised when the write callback refuses data. The part that did
  // arrive is not handed out, so a caller cannot take it for a whole body.
  EXPECT_EQ(curl.curlCode(), 23);
  EXPECT_TRUE(log.contains("Curl::onWriteMemory body over"));
}

TEST_F(CurlTransferTest, CookiesAreWrittenPrivatelyAndSentAgain) {
  std::string jar = scratch("127.0.0.1_curlcookie.txt");
  curl.setCookieFile(jar.c_str());
  EXPECT_EQ(get(server.url("/cookie/set?flavour=mint")), "cookie set");
  EXPECT_EQ(get(server.url("/cookie/echo")), "flavour=mint");
  // The cookie file separates name and value with a tab. It is read while curl still exists, so
  // the jar has to be on disk before the handle is destroyed.
  EXPECT_NE(readFile(jar).find("flavour\tmint"), std::string::npos);
  struct stat info;
  ASSERT_EQ(stat(jar.c_str(), &info), 0);
  // The mask keeps just the permission bits; 0600 lets only the owner read and write the cookies.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A second object shares nothing with the first but the jar path, so the cookie it sends must
  // have been loaded from the file.
  Curl otherThread;
  otherThread.setCookieFile(jar.c_str());
  JMBuffer body;
  CurlRequest echo;
  std::string url = server.url("/cookie/echo");
  echo.url = url.c_str();
  otherThread.transfer(echo, body);
  EXPECT_EQ(std::string(body.chars(), static_cast<size_t>(body.length())), "flavour=mint");
}

} // namespace
} // namespace zelo::test
