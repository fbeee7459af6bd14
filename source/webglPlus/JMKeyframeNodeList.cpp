/*
 * Evaluates a list of curve nodes at one time and writes each result to the node's floatData or
 * script array. For a node, KeyCheck sets what its keyframes must hold, advanceCursor finds the
 * last keyframe at or before the time, and evaluateFloat or evaluateArray computes the value from
 * there. The caller passes one cursor per node, so forward playback can resume the scan where it
 * ended. The evaluators do not check keyframes themselves and rely on those earlier steps.
 */
#include "JMKeyframeNodeList.h"

#include <algorithm>
#include <cstring>

#include "JMKeyframeCurve.h"
#include "JMLog.h"

namespace zelo {

namespace {

// memcpy because the script bytes need not be aligned for a float.
float floatAt(const unsigned char* bytes, int32_t index) {
  float value;
  std::memcpy(&value, bytes + static_cast<size_t>(index) * 4, 4);
  return value;
}

// What a node's keyframes must be for the evaluation to read them: present,
// of the node's kind and, for arrays, holding in-tangents, out-tangents and
// values of m components. A node of an unknown type only moves its cursor.
struct KeyCheck {
  explicit KeyCheck(const JMKeyframeNode& node)
      : known(node.type >= 0 && node.type <= JMKeyframeNode::kMaxType),
        kind(node.type == 0 ? JMKeyFrame::Kind::Float : JMKeyFrame::Kind::FloatArray),
        m(node.valueCount()) {}

  bool usable(const JMKeyFrame* key) const {
    if (!key) return false;
    if (!known) return true;
    if (key->kind() != kind) return false;
    if (kind == JMKeyFrame::Kind::Float) return true;
    // A quaternion has m = 4, so it needs 12 floats, or 48 bytes.
    return static_cast<const JMFloatArrayKeyframe*>(key)->data.floatCount() >= 3 * m;
  }

  bool known;
  JMKeyFrame::Kind kind;
  int32_t m;
};

// Moves the cursor to the last keyframe at or before t, scanning forward
// (from -1 when time went backwards). False when a keyframe on the way is
// unusable.
bool advanceCursor(const std::vector<JMKeyFrame*>& keys, int16_t& cursor, float t,
                   const KeyCheck& check) {
  int32_t n = static_cast<int32_t>(keys.size());
  int32_t c = cursor;
  if (c < -1 || c >= n) c = -1;
  if (c != -1) {
    if (!check.usable(keys[c])) return false;
    // With keys at 0, 1 and 2, time 1.5 leaves the cursor at 1; a later 0.5 restarts from -1 and
    // stops at 0.
    if (keys[c]->time > t) c = -1;
  }
  while (c + 1 < n) {
    // Checked even when the scan then stops on it, since interpolation reads this key too.
    if (!check.usable(keys[c + 1])) return false;
    if (keys[c + 1]->time > t) break;
    ++c;
  }
  if (c != cursor) cursor = static_cast<int16_t>(c);
  return true;
}

void evaluateFloat(JMKeyframeNode& node, int32_t c, bool additive, float t) {
  const auto& keys = node.keyframes;
  auto key = [&](int32_t i) { return static_cast<const JMFloatKeyframe*>(keys[i]); };
  int32_t n = static_cast<int32_t>(keys.size());
  node.dataType = 0;
  float value;
  // Before the first key its value holds, and from the last key on that one's, as there is no
  // second key to interpolate with.
  if (c == -1) value = key(0)->value;
  else if (c + 1 == n) value = key(c)->value;
  else {
    const JMFloatKeyframe* k0 = key(c);
    const JMFloatKeyframe* k1 = key(c + 1);
    value = JMKeyframeCurve::hermite(t, k0->time, k1->time, k0->value, k0->outTangent, k1->value,
                                     k1->inTangent);
  }
  node.floatData = additive ? value - key(0)->value : value;
}

void evaluateArray(JMKeyframeNode& node, int32_t c, bool additive, float t) {
  const auto& keys = node.keyframes;
  auto data = [&](int32_t i) {
    return static_cast<const JMFloatArrayKeyframe*>(keys[i])->data.data;
  };
  int32_t n = static_cast<int32_t>(keys.size());
  int32_t m = node.valueCount();
  node.dataType = 1;
  float result[4];
  if (c == -1 || c + 1 == n) {
    // Values start at 2 * m, after both tangent groups: index 6 for vectors, 8 for quaternions.
    const unsigned char* d = data(c == -1 ? 0 : c);
    for (int32_t i = 0; i < m; ++i) result[i] = floatAt(d, 2 * m + i);
  } else {
    const unsigned char* d0 = data(c);
    const unsigned char* d1 = data(c + 1);
    float t0 = keys[c]->time, t1 = keys[c + 1]->time;
    for (int32_t i = 0; i < m; ++i)
      result[i] = JMKeyframeCurve::hermite(t, t0, t1, floatAt(d0, 2 * m + i), floatAt(d0, m + i),
                                           floatAt(d1, 2 * m + i), floatAt(d1, i));
  }
  if (additive) {
    const unsigned char* f = data(0);
    if (node.type == 2) {
      float q0[4];
      for (int32_t i = 0; i < 4; ++i) q0[i] = floatAt(f, 8 + i);
      // Gives the rotation relative to the first key. Writing over result works because
      // conjugateTimes computes all four components before storing them.
      JMKeyframeCurve::conjugateTimes(q0, result, result);
    } else {
      for (int32_t j = 0; j < 3; ++j)
        result[j] = node.type == 3 ? result[j] / floatAt(f, 6 + j) : result[j] - floatAt(f, 6 + j);
    }
  }
  // A smaller target array takes only the leading components; a null one takes none.
  int32_t written = std::min(m, node.arrayData.floatCount());
  if (written > 0)
    std::memcpy(const_cast<unsigned char*>(node.arrayData.data), result,
                static_cast<size_t>(written) * 4);
}

} // namespace

void JMKeyframeNodeList::evaluateClipDatasRealTime(int16_t* cursors, int32_t count, bool additive,
                                                   float time) {
  if (count != static_cast<int32_t>(nodes.size())) {
    logError("evaluateClipDatasRealTime error");
    return;
  }
  int32_t skipped = -1;
  for (int32_t i = 0; i < count; ++i) {
    JMKeyframeNode* node = nodes[i];
    if (!node || node->keyframes.empty()) {
      skipped = i;
      continue;
    }
    KeyCheck check(*node);
    // Key 0 is tested separately: a scan resuming at a later cursor does not look at it, yet
    // additive results are taken relative to it.
    if (!check.usable(node->keyframes[0]) ||
        !advanceCursor(node->keyframes, cursors[i], time, check)) {
      skipped = i;
      continue;
    }
    if (!check.known) {
      // An unknown type ends the pass after its own cursor has moved; the nodes behind it are left
      // as they were.
      logError("AnimationClip:unknown node type.");
      break;
    }
    if (node->type == 0) evaluateFloat(*node, cursors[i], additive, time);
    else evaluateArray(*node, cursors[i], additive, time);
  }
  if (skipped >= 0)
    logError("evaluateClipDatasRealTime node %d has missing or malformed keyframes", skipped);
}

} // namespace zelo
