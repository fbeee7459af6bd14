#pragma once
// The native views of a run without a window: alerts are dismissed at once
// (the alert queue writes them to standard error); every other view cannot
// be shown, which is logged once per kind and otherwise ignored.
//
// Thread: main.
#include "INativeViews.h"

#include <set>

namespace zelo {

class JMHeadlessViews : public INativeViews {
public:
  void showAlert(const std::string& text, std::function<void()> dismissed) override;
  void showToast(const std::string& text) override;
  void setLaunchTips(const std::vector<std::string>& tips) override;
  void setLaunchPercent(int64_t percent) override;
  void setLaunchFontColor(const std::string& hex) override;
  void setLaunchBackgroundColor(const std::string& hex) override;
  void showLaunchText(bool show) override;
  void hideLaunch() override;

private:
  void notShown(const std::string& view);

  std::set<std::string> m_logged;
};

} // namespace zelo
