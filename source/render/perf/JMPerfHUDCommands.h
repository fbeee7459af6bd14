#pragma once
// Engine commands 69 and 70 of the GL stream, carried out on the overlay's
// entries in order with the GL commands around them.
//
// Thread: the GL thread.
#include "IPerfOverlay.h"
#include "JMPerfHUD.h"

namespace zelo {

class JMPerfHUDCommands : public IPerfOverlay {
public:
  void addData(int32_t id, uint32_t colour, float scale, float extra) override {
    JMPerfHUD::AddData(id, colour, "", scale, extra);
  }
  void updateData(int32_t id, float value) override { JMPerfHUD::updateData(id, value); }
};

} // namespace zelo
