#pragma once
// The loopback account server (tests/support/servers/account_test_server.py)
// with blocking helpers to script its replies and read its request log.
#include "JMAccountJson.h"
#include "PythonPeerProcess.h"

#include <optional>
#include <string>

namespace zelo::test {

// The shift table both sides use in the tests.
inline const char* const kTestTable = "lNdO!3HV[~L^Q#7C0,x2I]ab:8';_ZSB?6roA/%{qUR9wJnGskM`}FeDy<4ujE$f";

class FakeAccountServer {
public:
  FakeAccountServer();

  int port() const { return m_peer.port(); }
  std::string url(const std::string& path) const;
  // The account base address the client is given.
  std::string base() const { return url("/sdkapicoupon2/"); }

  void reply(const std::string& path, const JMJson& reply);
  // The reply, sent delaySeconds after the request arrived.
  void replyLate(const std::string& path, const JMJson& reply, double delaySeconds);
  void replyRaw(const std::string& path, const std::string& body);
  // Two whole answers on the connection of one request.
  void replyTwice(const std::string& path, const JMJson& reply);
  void replyEmpty(const std::string& path);
  // No answer: the connection closes delaySeconds after the request came.
  // With a wallet, take false: the server never took the debit.
  void hangUp(const std::string& path, double delaySeconds, bool take = true);
  // A gzip body of plain JSON.
  void replyGzipJson(const std::string& path, const JMJson& value);

  // Gives the account balances that debits take from and the pay ways
  // answer ({"ttb": "120", "djq": "10.5", "xingbi": "8"}).
  void setWallet(const JMJson& balances);
  // The balances now and "debits": every debit taken.
  JMJson wallet();

  JMJson log();
  // The pages asked for under /pages/, with their Referer header.
  JMJson pages();
  void clearLog();
  // The last request seen for a path (relative to the base), or null.
  JMJson lastRequest(const std::string& path);

  // The server's own decoding of a client wire body.
  std::optional<JMJson> serverDecode(const std::string& body);
  // The server's wire body for a reply value.
  std::string serverEncode(const JMJson& value);

private:
  std::string control(const std::string& path, const std::string& body, bool post);

  PythonPeerProcess m_peer;
};

} // namespace zelo::test
