#pragma once
// Where the renderer's default font comes from when no font file is given:
// the platform's system font, kept as a font file in the cache directory.
#include <string>

namespace zelo {

class JMIOSFTInterface {
public:
  virtual ~JMIOSFTInterface() = default;
  // The system font file's path (it may not exist yet).
  virtual std::string getIOSFontTTFPath() = 0;
  // Writes the system font file; its path, or "" when that failed.
  virtual std::string wirteIOSFontTTF() = 0;
};

} // namespace zelo
