#pragma once
// Loads web images for image views: one GET per address (https, or http on
// loopback), decoded on arrival, kept in memory for the run. Callers
// asking for an address already on its way are answered together.
//
// Thread: main; answers run on the screen host's main queue.
#include "UIImage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class JMAccountHttp;

class BXWebImageLoader {
public:
  using Done = std::function<void(const UIImage&)>;

  static BXWebImageLoader& shared();
  ~BXWebImageLoader();

  // done gets an empty image when the address fails or is not a picture.
  void load(const std::string& url, Done done);

private:
  BXWebImageLoader();
  std::unique_ptr<JMAccountHttp> m_http;
  std::map<std::string, UIImage> m_cache;
  std::map<std::string, std::vector<Done>> m_waiting;
};

} // namespace zelo
