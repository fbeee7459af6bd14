#include "JMIOSFreeType.h"

#include "JMEngineEnv.h"
#include "JMLog.h"
#include "JMSystemFontData.h"

#include <cstdio>
#include <unistd.h>

namespace zelo {

std::string JMIOSFreeType::getIOSFontTTFPath() {
  std::string root = engineCacheDir();
  if (!root.empty() && root.back() != '/') root += '/';
  return root + "ios.ttf";
}

std::string JMIOSFreeType::wirteIOSFontTTF() {
  std::vector<uint8_t> bytes = iosGetSystemFontData();
  JM_LOG_ERROR("wirteIOSFontTTF size=%d", static_cast<int>(bytes.size()));
  if (bytes.empty()) return "";
  std::string path = getIOSFontTTFPath();
  // Written beside the target and renamed, so a cut-off write never leaves
  // a broken font where the next start would load it.
  std::string partial = path + ".part" + std::to_string(getpid());
  FILE* file = fopen(partial.c_str(), "wb");
  if (!file) return "";
  bool whole = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  whole = fclose(file) == 0 && whole;
  if (!whole || rename(partial.c_str(), path.c_str()) != 0) {
    remove(partial.c_str());
    return "";
  }
  return path;
}

} // namespace zelo
