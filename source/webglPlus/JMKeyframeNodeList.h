#pragma once
// The curve nodes of one clip, evaluated together at a play time with one
// int16 cursor per node kept by the script.
//
// Thread: the script thread.
#include <cstdint>
#include <vector>

#include "JMKeyframeNode.h"

namespace zelo {

class JMKeyframeNodeList {
public:
  virtual ~JMKeyframeNodeList() = default;

  // cursors: count int16 entries, each the last keyframe at or before the
  // previous time (-1 before the first). Results land in the nodes.
  void evaluateClipDatasRealTime(int16_t* cursors, int32_t count, bool additive, float time);

  std::vector<JMKeyframeNode*> nodes;
};

} // namespace zelo
