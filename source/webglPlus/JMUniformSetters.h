#pragma once
// The 21 uniform setters of the "webglPlus" module, bound at start-up to the
// GL command target, which maps location and texture ids to GL names.
// Thread: called on the GL thread only.
#include <cstdint>
#include <functional>

namespace zelo {

struct JMUniformSetters {
  using Vec = std::function<void(uint32_t location, int32_t count, const float* data)>;
  using IVec = std::function<void(uint32_t location, int32_t count, const int32_t* data)>;
  using Mat = std::function<void(uint32_t location, int32_t count, unsigned char transpose,
                                 const float* data)>;

  std::function<void(uint32_t, float)> uniform1f;
  Vec uniform1fv;
  std::function<void(uint32_t, int32_t)> uniform1i;
  IVec uniform1iv;
  std::function<void(uint32_t, float, float)> uniform2f;
  Vec uniform2fv;
  std::function<void(uint32_t, int32_t, int32_t)> uniform2i;
  IVec uniform2iv;
  std::function<void(uint32_t, float, float, float)> uniform3f;
  Vec uniform3fv;
  std::function<void(uint32_t, int32_t, int32_t, int32_t)> uniform3i;
  IVec uniform3iv;
  std::function<void(uint32_t, float, float, float, float)> uniform4f;
  Vec uniform4fv;
  std::function<void(uint32_t, int32_t, int32_t, int32_t, int32_t)> uniform4i;
  IVec uniform4iv;
  Mat uniformMatrix2fv;
  Mat uniformMatrix3fv;
  Mat uniformMatrix4fv;
  std::function<void(uint32_t unit)> activeTexture;
  std::function<void(uint32_t target, uint32_t textureId)> bindTexture;

  // True once every slot a command list can reach is bound.
  bool complete() const {
    return uniform1f && uniform1fv && uniform1i && uniform1iv && uniform2fv && uniform2iv &&
           uniform3fv && uniform3iv && uniform4fv && uniform4iv && uniformMatrix2fv &&
           uniformMatrix3fv && uniformMatrix4fv && activeTexture && bindTexture;
  }
};

} // namespace zelo
