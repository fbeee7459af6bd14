#pragma once
// A video image: an engine image whose pixels are the video's current
// frame, copied in by its handler right before each texture upload. It has
// nothing to restore after a loss of the GL context.
//
// Thread: render, except construction and setHandler (script, before the
// render side knows the image).
#include <memory>

#include "IVideoHandler.h"
#include "JMImage.h"

namespace zelo {

class JMVideo : public JMImage {
public:
  JMVideo() = default;
  ~JMVideo() override = default;

  // Takes ownership.
  void setHandler(std::unique_ptr<IVideoHandler> handler) { m_handler = std::move(handler); }

  void gpuRestoreRes() override {}
  void refreshPixels() override;
  bool isVideoFrame() const override { return true; }

private:
  std::unique_ptr<IVideoHandler> m_handler;
};

} // namespace zelo
