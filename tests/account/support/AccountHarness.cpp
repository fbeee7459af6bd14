#include "AccountHarness.h"

namespace zelo::test {

AccountHarness::AccountHarness(bool reachable, JMMainQueue* queue) {
  if (queue) m_queue = queue;
  m_server = std::make_unique<FakeAccountServer>();
  std::string base = reachable ? m_server->base() : "http://127.0.0.1:1/sdkapicoupon2/";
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
  return m_queue->runUntil([this] { return m_platform->requestsInFlight() == 0; }, std::chrono::seconds(10));
}

void AccountHarness::drainFor(int milliseconds) {
  m_queue->runUntil([] { return false; }, std::chrono::milliseconds(milliseconds));
}

} // namespace zelo::test
