#pragma once
// A loading view: a ring of nine grey dots pulsing one after another (each
// shrinks from full size to nothing over 0.7 s, the next starting 0.7/9 s
// later) and a title under it whose trailing dots run three, two, one,
// every 0.2 s. Once dismissed it shows nothing again; make a new one for
// each wait.
//
// Thread: main.
#include "BXTimer.h"
#include "UILabel.h"
#include "UIView.h"

#include <memory>
#include <string>

namespace zelo {

class BXProgressDP {
public:
  static constexpr int kDots = 9;
  static constexpr double kPulseSeconds = 0.7;

  explicit BXProgressDP(CGRect frame);
  ~BXProgressDP();
  BXProgressDP(const BXProgressDP&) = delete;
  BXProgressDP& operator=(const BXProgressDP&) = delete;

  UIView view() const { return m_view; }
  void show();
  void showWithTitle(const std::string& title);
  void changeLable();
  void dismiss();

  UILabel label() const { return m_label; }
  bool isPulsing() const { return m_pulseStart >= 0; }
  // The scale of dot i (0..8) now: 1 down to 0 and again.
  double dotScale(int index) const;

private:
  static int draw(GtkWidget* widget, void* cairo, BXProgressDP* self);
  UIView m_view;
  GtkWidget* m_ring = nullptr;
  bool m_ringGone = false;
  UILabel m_label;
  std::string m_title;
  BXTimer m_timer;
  BXTimer m_frames;
  double m_pulseStart = -1;
};

} // namespace zelo
