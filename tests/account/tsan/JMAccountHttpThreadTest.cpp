#include "JMAccountHttp.h"
#include "PythonPeerProcess.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

const char* const kTable = "lNdO!3HV[~L^Q#7C0,x2I]ab:8';_ZSB?6roA/%{qUR9wJnGskM`}FeDy<4ujE$f";

// Requests queued from the main thread, answered through the main queue,
// and a worker stopped with requests still queued or in flight.
TEST(JMAccountHttpThreads, RepliesComeThroughTheMainQueueAndStopIsClean) {
  test::PythonPeerProcess server(std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/account_test_server.py",
                                 {"--table", kTable});
  ASSERT_GT(server.port(), 0);
  std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/pages/a";
  JMMainQueue queue;
  int answered = 0;
  {
    JMAccountHttp http(queue);
    for (int i = 0; i < 8; ++i) {
      JMHttpRequest request;
      request.url = url;
      request.post = false;
      http.send(request, [&answered](JMHttpReply reply) { answered += reply.answered && reply.status == 200; });
    }
    ASSERT_TRUE(queue.runUntil([&] { return answered == 8; }, std::chrono::seconds(20)));
    for (int i = 0; i < 8; ++i) {
      JMHttpRequest request;
      request.url = url;
      request.post = false;
      http.send(request, [&answered](JMHttpReply) { ++answered; });
    }
  }
  queue.runPending();
  EXPECT_GE(answered, 8);
  EXPECT_LE(answered, 16);
}

} // namespace
} // namespace zelo
