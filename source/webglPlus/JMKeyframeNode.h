#pragma once
// One animated property of one object: its owner path, its property path,
// its keyframes (not owned) and where its result lands: floatData for a
// float curve, the script's Float32Array for vector and quaternion curves.
//
// Thread: the script thread.
#include <cstdint>
#include <string>
#include <vector>

#include "JMKeyFrame.h"

namespace zelo {

class JMKeyframeNode {
public:
  // Curve types: 0 float, 1 and 4 vector (difference), 2 quaternion,
  // 3 vector (ratio).
  static constexpr int32_t kMaxType = 4;

  virtual ~JMKeyframeNode() = default;

  // Number of float components of one value: 1, 3 or 4.
  int32_t valueCount() const { return type == 0 ? 1 : type == 2 ? 4 : 3; }

  std::vector<std::string> ownerPath;
  std::vector<std::string> property;
  std::vector<JMKeyFrame*> keyframes;
  int32_t indexInList = 0;
  int32_t type = 0;
  std::string fullPath;
  std::string propertyOwner;
  int16_t dataType = 0;
  float floatData = 0;
  JMScriptFloats arrayData;
};

} // namespace zelo
