#pragma once
// Base of the keyframe records of a curve node. The kind tells the
// evaluation which record it holds, so a node never reads a float keyframe
// as an array keyframe or the other way round.
//
// Thread: the script thread.
#include <cstdint>

namespace zelo {

class JMKeyFrame {
public:
  enum class Kind : uint8_t { Float, FloatArray };

  explicit JMKeyFrame(Kind kind) : m_kind(kind) {}
  virtual ~JMKeyFrame() = default;
  JMKeyFrame(const JMKeyFrame&) = delete;
  JMKeyFrame& operator=(const JMKeyFrame&) = delete;

  Kind kind() const { return m_kind; }

  float time = 0;

private:
  Kind m_kind;
};

class JMFloatKeyframe : public JMKeyFrame {
public:
  JMFloatKeyframe() : JMKeyFrame(Kind::Float) {}

  float inTangent = 0;
  float outTangent = 0;
  float value = 0;
};

// Bytes of a script ArrayBuffer or typed array, not owned.
struct JMScriptFloats {
  const unsigned char* data = nullptr;
  int32_t byteLength = 0;

  int32_t floatCount() const { return data ? byteLength / 4 : 0; }
};

class JMFloatArrayKeyframe : public JMKeyFrame {
public:
  JMFloatArrayKeyframe() : JMKeyFrame(Kind::FloatArray) {}

  JMScriptFloats inTangent;
  JMScriptFloats outTangent;
  JMScriptFloats value;
  // m in-tangent components, then m out-tangent, then m value components:
  // the only pair the evaluation reads.
  JMScriptFloats data;
};

} // namespace zelo
