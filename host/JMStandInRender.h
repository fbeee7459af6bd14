#pragma once
// The render object the host uses until the GL layer provides its own: it
// keeps the hand-over protocol exactly and records the words each frame
// hands it instead of executing them.
#include "JMIGLRender.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace zelo {

class JMStandInRender : public JMIGLRender {
public:
  // Thread: any. Copies of what was handed over so far.
  std::vector<int32_t> words() const;
  std::vector<size_t> frameSizes() const;
  int clearCount() const;

protected:
  void runCommandBuffer(JMCommandBuffer& buffer) override;
  void onClearAllData() override;

private:
  mutable std::mutex m_mutex;
  std::vector<int32_t> m_words;
  std::vector<size_t> m_frameSizes;
  int m_clears = 0;
};

} // namespace zelo
