#pragma once
// The system-font provider of this platform: the system font's bytes are
// written once as "ios.ttf" in the engine's cache directory.
// Thread: script.
#include "JMIOSFTInterface.h"

namespace zelo {

class JMIOSFreeType : public JMIOSFTInterface {
public:
  std::string getIOSFontTTFPath() override;
  std::string wirteIOSFontTTF() override;
};

} // namespace zelo
