#include "JMDownloadConfigHooks.h"

#include <mutex>

namespace zelo {

namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<const JMDownloadConfigHooks> hooks;
};

Installed& current() {
  static Installed installed;
  return installed;
}

} // namespace

void JMDownloadConfigHooks::install(JMDownloadConfigHooks hooks) {
  auto shared = std::make_shared<const JMDownloadConfigHooks>(std::move(hooks));
  std::lock_guard<std::mutex> lock(current().mutex);
  current().hooks = std::move(shared);
}

std::shared_ptr<const JMDownloadConfigHooks> JMDownloadConfigHooks::installed() {
  std::lock_guard<std::mutex> lock(current().mutex);
  return current().hooks;
}

} // namespace zelo
