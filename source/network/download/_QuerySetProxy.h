/*
 * Sets a proxy on the Curl of the thread that runs it; an empty text leaves the proxy alone.
 */
#pragma once
#include "Curl.h"
#include "_QueryBase.h"

#include <string>

namespace zelo {

class _QuerySetProxy : public _QueryBase {
public:
  explicit _QuerySetProxy(std::string proxy) : m_proxy(std::move(proxy)) {}
  bool run(Curl& curl) override {
    if (!m_proxy.empty()) curl.setProxy(m_proxy.c_str());
    return true;
  }

private:
  std::string m_proxy;
};

} // namespace zelo
