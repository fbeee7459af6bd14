#pragma once
// Tokens for native images named in a command stream. The command setImage
// carries 8 bytes that native code wrote; a stream is script memory too, so
// those bytes are never taken as an address: native code registers an image
// and writes the token it gets, and the GL thread resolves only registered
// tokens.
//
// Thread: any (register on the script thread, resolve on the GL thread);
// guarded by a mutex.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "IGLImage.h"

namespace zelo {

class JMImageTokens {
public:
  static JMImageTokens& instance();

  uint64_t registerImage(IGLImage* image);
  // The image has gone: its token resolves to nothing from now on.
  void unregisterImage(uint64_t token);
  // Null for a token that names no registered image.
  IGLImage* resolve(uint64_t token) const;

private:
  mutable std::mutex m_mutex;
  uint64_t m_next = 1;
  std::unordered_map<uint64_t, IGLImage*> m_images;
};

} // namespace zelo
