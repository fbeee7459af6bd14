#pragma once
// A page-load progress stroke: a 2-point orange line across the view's top
// that creeps forward every 0.03 s once the load starts (0.01 a tick, 0.001
// past 0.8), stops by itself at 0.97, jumps to the end when the load
// finishes and removes itself 0.25 s later. Single use.
//
// Thread: main.
#include "BXTimer.h"
#include "UIView.h"

namespace zelo {

class BXWebProgressLayer {
public:
  explicit BXWebProgressLayer(CGRect frame);
  ~BXWebProgressLayer();
  BXWebProgressLayer(const BXWebProgressLayer&) = delete;
  BXWebProgressLayer& operator=(const BXWebProgressLayer&) = delete;

  UIView view() const { return m_view; }
  void startLoad();
  void pathChanged();
  void finishedLoad();
  void closeTimer();

  double strokeEnd() const { return m_strokeEnd; }
  double plusWidth() const { return m_plusWidth; }
  bool timerValid() const { return m_timer.isValid(); }

private:
  UIView m_view;
  double m_strokeEnd = 0;
  double m_plusWidth = 0.01;
  BXTimer m_timer;
};

} // namespace zelo
