#pragma once
// What the GL stream needs of the image manager (engine commands 64 to 68
// and the image-form texture uploads). The image subsystem implements it.
#include <cstdint>

#include "IGLImage.h"

namespace zelo {

class IImageManager {
public:
  // Thread: the GL thread for every operation.
  virtual ~IImageManager() = default;
  virtual void setImage(int32_t id, IGLImage* image) = 0;
  virtual void deleteImageLater(int32_t id) = 0;
  // Null when the id holds no image.
  virtual IGLImage* getImage(int32_t id) = 0;
  virtual void setReleaseSpaceTime(int32_t milliseconds) = 0;
};

} // namespace zelo
