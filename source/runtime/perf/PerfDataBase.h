#pragma once
// One entry of the performance overlay: a line of samples or a strip of
// bars, drawn in its colour (0xAARRGGBB) at its scale (pixels per unit).
//
// Thread: fields are written under the overlay's table lock; samples under
// the entry's own mutex (the script thread adds samples while the GL thread
// draws).
#include <cstdint>
#include <mutex>
#include <string>

#include "IPerfDrawer.h"

namespace zelo {

class PerfDataBase {
public:
  PerfDataBase(int16_t id, uint32_t colour, std::string name, float scale)
      : id(id), colour(colour), name(std::move(name)), scale(scale) {}
  virtual ~PerfDataBase() = default;
  PerfDataBase(const PerfDataBase&) = delete;
  PerfDataBase& operator=(const PerfDataBase&) = delete;

  // Thread: GL, inside the render pass.
  virtual void draw(IPerfDrawer& drawer) = 0;
  // A line entry takes samples; a bar entry ignores them.
  virtual bool isLine() const { return false; }

  int16_t id;
  uint32_t colour;
  std::string name;
  uint16_t capacity = 100;
  float scale;

protected:
  std::mutex m_mutex;
};

} // namespace zelo
