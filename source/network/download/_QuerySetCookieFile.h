/*
 * Carries a cookie file path to a download thread and sets it on the Curl that runs there.
 */
#pragma once
#include "Curl.h"
#include "_QueryBase.h"

#include <string>

namespace zelo {

class _QuerySetCookieFile : public _QueryBase {
public:
  explicit _QuerySetCookieFile(std::string path) : m_path(std::move(path)) {}
  bool run(Curl& curl) override {
    curl.setCookieFile(m_path.c_str());
    return true;
  }

private:
  std::string m_path;
};

} // namespace zelo
