#pragma once
// The account platform set up as the host sets it up, on a bundle whose
// settings point at the loopback account server (or at a closed port), with
// a main queue the test drains.
#include "FakeAccountServer.h"
#include "JMAccountPlatform.h"
#include "JMMainQueue.h"
#include "ScratchDir.h"

#include <memory>

namespace zelo::test {

// What a request ended in: ["ok", values...] or ["failed", args...].
struct Outcome {
  bool done = false;
  JMJson value;
  void set(JMJson v) {
    value = std::move(v);
    done = true;
  }
};

class AccountHarness {
public:
  // reachable false: the base address is a loopback port nobody listens on.
  // queue: the main queue replies arrive on (a screen host's); the
  // harness's own when null.
  explicit AccountHarness(bool reachable = true, JMMainQueue* queue = nullptr);
  // A second program on the same server (another device on the account).
  explicit AccountHarness(FakeAccountServer& shared);

  FakeAccountServer& server() { return *m_server; }
  JMAccountPlatform& platform() { return *m_platform; }
  ShareVale& session() { return m_platform->session(); }
  JMMainQueue& mainQueue() { return *m_queue; }
  const ScratchDir& dir() const { return m_dir; }

  // Drains the main queue until flag is set (10 s at most).
  bool waitFor(const bool& flag);
  // Drains the main queue until no account request is in flight and its
  // replies were handed over (10 s at most).
  bool settle();
  // Drains the main queue for a while.
  void drainFor(int milliseconds);

private:
  ScratchDir m_dir;
  void setUp(const std::string& base);

  std::unique_ptr<FakeAccountServer> m_ownServer;
  FakeAccountServer* m_server = nullptr;
  JMMainQueue m_mainQueue;
  JMMainQueue* m_queue = &m_mainQueue;
  std::unique_ptr<JMAccountPlatform> m_platform;
};

} // namespace zelo::test
