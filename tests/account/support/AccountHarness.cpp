/*
 * Writes a BX.plist that points at a loopback address into a scratch directory and builds the
 * account platform over it. Replies arrive through the main queue, so a test has to drain it with
 * waitFor, settle or drainFor before it looks at results.
 */
#include "AccountHarness.h"

namespace zelo::test {

AccountHarness::AccountHarness(bool reachable, JMMainQueue* queue) {
  // Chosen before setUp, since the platform is bound to the queue as it is built.
  if (queue) m_queue = queue;
  m_ownServer = std::make_unique<FakeAccountServer>();
  m_server = m_ownServer.get();
  setUp(reachable ? m_server->base() : "http://127.0.0.1:1/sdkapicoupon2/");
}

AccountHarness::AccountHarness(FakeAccountServer& shared) : m_server(&shared) { setUp(shared.base()); }

void AccountHarness::setUp(const std::string& base) {
  m_dir.write("BX.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                          "<key>BEXORA_APPKEY</key><string>key-1</string>"
                          "<key>BEXORA_GAMEID</key><string>g7</string>"
                          "<key>BEXORA_APPID</key><string>a5</string>"
                          "<key>BEXORA_AGENT</key><string>c9</string>"
                          "<key>BEXORA_SERVER</key><string>" + base + "</string>"
                          "<key>BEXORA_CODEC_TABLE</key><string>" + std::string(kTestTable).replace(
                              std::string(kTestTable).find('<'), 1, "&lt;") + "</string>"
                          "</dict></plist>");
  m_platform = std::make_unique<JMAccountPlatform>(*m_queue, m_dir.path(), m_dir.file("data"));
}

bool AccountHarness::waitFor(const bool& flag) {
  return m_queue->runUntil([&flag] { return flag; }, std::chrono::seconds(10));
}

bool AccountHarness::settle() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto answered = [this] { return m_platform->requestsInFlight() == 0; };
  // One pass must find both an empty queue and no request in flight. A pass that ran a task goes
  // round again with whatever is left of the 10 seconds.
  while (std::chrono::steady_clock::now() < deadline) {
    // A task already posted may send a request of its own.
    if (m_queue->runPending() == 0 && answered()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    m_queue->runUntil(answered, left);
  }
  return false;
}

void AccountHarness::drainFor(int milliseconds) {
  // The condition never holds, so the queue is drained for the full time.
  m_queue->runUntil([] { return false; }, std::chrono::milliseconds(milliseconds));
}

} // namespace zelo::test
