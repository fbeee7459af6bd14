#include "JMIOSFreeType.h"

#include "JMEngineEnv.h"
#include "JMKeptFile.h"
#include "JMLog.h"
#include "JMProgramStop.h"
#include "JMSystemFontData.h"


namespace zelo {

std::string JMIOSFreeType::getIOSFontTTFPath() {
  std::string root = engineCacheDir();
  if (!root.empty() && root.back() != '/') root += '/';
  return root + "ios.ttf";
}

// Written as a kept file (a temporary file renamed over the target), so a
// cut-off write never leaves a broken font where the next start would load
// it, and the temporary file a killed write leaves is removed by a later
// write. What stands in the font's place and cannot be loaded is only a
// copy of the system's font: it is kept aside, and the font written anew.
std::string JMIOSFreeType::wirteIOSFontTTF() {
  // A copy the next start makes as well: a stopping program does not hold
  // its stop for it, neither before the write nor while it runs.
  if (programStopping()) return "";
  std::vector<uint8_t> bytes = iosGetSystemFontData();
  if (bytes.empty() || programStopping()) return "";
  JM_LOG_ERROR("wirteIOSFontTTF size=%d", static_cast<int>(bytes.size()));
  std::string path = getIOSFontTTFPath();
  JMKeptFile file(path, "The default font");
  std::string data(bytes.begin(), bytes.end());
  bytes = {};
  if (file.write(data, programStopping) || (!programStopping() && file.keepAside() && file.write(data, programStopping)))
    return path;
  JM_LOG_ERROR("wirteIOSFontTTF cannot write %s: %s", path.c_str(), file.error().c_str());
  return "";
}

} // namespace zelo
