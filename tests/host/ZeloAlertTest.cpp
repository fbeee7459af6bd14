// The alert queue over views that keep an alert up until the test closes it.
#include "ZeloAlert.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using zelo::ZeloAlert;

class HeldViews : public zelo::INativeViews {
public:
  void showAlert(const std::string& text, std::function<void()> dismissed) override {
    shown.push_back(text);
    onScreen = text;
    m_dismissed = std::move(dismissed);
  }
  void updateAlert(const std::string& text) override { onScreen = text; }
  void close() { std::exchange(m_dismissed, nullptr)(); }
  bool up() const { return m_dismissed != nullptr; }
  void showToast(const std::string&) override {}
  void setLaunchTips(const std::vector<std::string>&) override {}
  void setLaunchPercent(int64_t) override {}
  void setLaunchFontColor(const std::string&) override {}
  void setLaunchBackgroundColor(const std::string&) override {}
  void showLaunchText(bool) override {}
  void hideLaunch() override {}
  std::vector<std::string> shown;
  std::string onScreen;

private:
  std::function<void()> m_dismissed;
};

// A script error every frame gets one alert: its repeats while it waits
// are counted on it, and once it was shown it is not shown again; other
// texts still queue in order.
TEST(ZeloAlert, AScriptErrorsRepeatsShareOneAlert) {
  HeldViews views;
  ZeloAlert alerts(&views);
  alerts.alert("first");
  alerts.alert("boom");
  for (int i = 0; i < 3; ++i) alerts.alert("boom", ZeloAlert::Kind::kRepeat);
  alerts.alert("other");
  EXPECT_EQ(alerts.queued(), 2u);
  views.close();
  views.close();
  for (int i = 0; i < 100; ++i) alerts.alert("boom", ZeloAlert::Kind::kRepeat);
  views.close();
  EXPECT_FALSE(views.up());
  EXPECT_EQ(views.shown, (std::vector<std::string>{"first", "boom\n(came 4 times)", "other"}));
  EXPECT_EQ(alerts.raised(), 106u);
}

// The alert of a script error on screen counts its repeats as they come;
// once dismissed, a repeat changes nothing.
TEST(ZeloAlert, TheAlertOnScreenCountsItsRepeatsAsTheyCome) {
  HeldViews views;
  ZeloAlert alerts(&views);
  alerts.alert("boom");
  alerts.alert("boom", ZeloAlert::Kind::kRepeat);
  EXPECT_EQ(views.onScreen, "boom\n(came 2 times)");
  alerts.alert("boom", ZeloAlert::Kind::kRepeat);
  EXPECT_EQ(views.onScreen, "boom\n(came 3 times)");
  EXPECT_EQ(alerts.shown(), (std::vector<std::string>{"boom\n(came 3 times)"}));
  views.close();
  alerts.alert("boom", ZeloAlert::Kind::kRepeat);
  EXPECT_FALSE(views.up());
  EXPECT_EQ(views.onScreen, "boom\n(came 3 times)");
  EXPECT_EQ(views.shown.size(), 1u);
}

// A queue past its bound says so once, not for every alert that waits.
TEST(ZeloAlert, AFullQueueIsToldOnce) {
  zelo::test::LogCapture log;
  HeldViews views;
  ZeloAlert alerts(&views);
  for (int i = 0; i < 120; ++i) alerts.alert("text " + std::to_string(i));
  std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("Too much alert") != std::string::npos; }),
            1);
}

} // namespace
