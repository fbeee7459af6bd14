#pragma once
// The account platform as the host sets it up: the session from the bundle's
// settings, the HTTP worker, the wire codec with the bundle's shift table,
// both channels on the bundle's account base address, and the login and
// payment request groups. Thread: main; replies arrive through mainQueue.
#include "BXLoginAPI.h"
#include "BXPayAPI.h"
#include "DecodeGzipBase64.h"
#include "JMAccountDebits.h"
#include "JMAccountHttp.h"
#include "NetWorkManager.h"
#include "QZVFormNetTool.h"
#include "ShareVale.h"

#include <memory>

namespace zelo {

class JMAccountPlatform {
public:
  // bundleDir holds "BX.plist"; dataDir the session stores.
  JMAccountPlatform(JMMainQueue& mainQueue, const std::string& bundleDir, const std::string& dataDir);

  ShareVale& session() { return m_session; }
  NetWorkManager& encoded() { return m_encoded; }
  QZVFormNetTool& plain() { return m_plain; }
  BXLoginAPI& login() { return m_login; }
  BXPayAPI& pay() { return m_pay; }
  // The debits of the account's balances under way, whichever pay centre sent them.
  JMAccountDebits& debits() { return m_debits; }
  // Requests sent whose reply has not been handled yet.
  size_t requestsInFlight() const { return m_http.inFlight(); }

private:
  ShareVale m_session;
  JMAccountHttp m_http;
  DecodeGzipBase64 m_codec;
  NetWorkManager m_encoded;
  QZVFormNetTool m_plain;
  BXLoginAPI m_login;
  BXPayAPI m_pay;
  JMAccountDebits m_debits;
};

} // namespace zelo
