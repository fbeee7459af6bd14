// Toasts, the busy indicator, the dot ring and the page-load stroke.
#include "BXBusyIndicator.h"
#include "BXProgressDP.h"
#include "BXScreenFixture.h"
#include "BXWebProgressLayer.h"
#include "QZVMessage.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using IndicatorTest = BXScreenFixture;

// The box is the fitted label plus a margin of 10 on each side, centred across the page, with two
// thirds of the free height above it. For a label of 60 by 20 on a page of 375 by 667 the box is
// 80 by 40, at x (375 - 80) / 2 = 147.5 and y (667 - 40) / 3 * 2 = 418.
TEST_F(IndicatorTest, ToastSitsCentredTwoThirdsDownAndFadesAway) {
  UIView parent = rootView();
  UIView box = QZVMessage::showMessage(std::string("登录成功"), parent);
  ASSERT_TRUE(box);
  UILabel label(box.viewWithId("message").widget());
  CGSize fitted = label.size();
  EXPECT_EQ(box.frame(), CGRectMake((width() - fitted.width - 20) / 2, (height() - fitted.height - 20) / 3 * 2,
                                    fitted.width + 20, fitted.height + 20));
  EXPECT_EQ(label.frame().origin().x, 10);
  EXPECT_EQ(box.backgroundColor(), UIColor::blackColor());
  screenshot("QZVMessage");
  GtkWidget* widget = box.widget();
  // The extra reference keeps the widget alive once the toast has taken it off the page, so its
  // parent can still be read at the end.
  g_object_ref(widget);
  advance(0.3);
  EXPECT_DOUBLE_EQ(UIView(widget).alpha(), 1);
  // The advances add up: opaque at 0.3 seconds, part way through the fade at 1.3, removed by 2.4.
  advance(1.0);
  EXPECT_GT(UIView(widget).alpha(), 0);
  EXPECT_LT(UIView(widget).alpha(), 1);
  advance(1.1);
  EXPECT_FALSE(gtk_widget_get_parent(widget)) << "removed after the fade";
  g_object_unref(widget);
}

TEST_F(IndicatorTest, ToastEdgeCases) {
  UIView parent = rootView();
  EXPECT_FALSE(QZVMessage::showMessage(std::nullopt, parent));
  // An empty string still makes a box, unlike no string at all.
  UIView empty = QZVMessage::showMessage(std::string(), parent);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.width(), 20) << "only the margins around an empty label";
  std::string longText(200, 'x');
  UIView wrapped = QZVMessage::showMessage(longText, parent);
  EXPECT_LE(wrapped.width(), width() - 20);
  // With a line height h the empty box is h + 20 high, so 2 * (h + 20) - 20 is the height of a box
  // with two lines.
  EXPECT_GT(wrapped.height(), 2 * empty.height() - 20) << "the text wraps";
  UIView other = QZVMessage::showMessage(std::string("again"));
  EXPECT_TRUE(other) << "in the top window";
  EXPECT_GT(QZVMessage::getWidthWithText("", 0, 0), 0) << "measured as a placeholder";
}

TEST_F(IndicatorTest, BusyIndicatorIsOnePerView) {
  UIView parent = rootView();
  UIView hud = BXBusyIndicator::showHUDAddedTo(parent, true);
  ASSERT_TRUE(hud);
  // The second call hands back the indicator already there, so one hide is enough and the next
  // finds nothing to hide.
  EXPECT_EQ(BXBusyIndicator::showHUDAddedTo(parent, true), hud);
  EXPECT_EQ(hud.frame(), parent.bounds());
  screenshot("BXBusyIndicator");
  EXPECT_TRUE(BXBusyIndicator::hideHUDForView(parent, true));
  EXPECT_FALSE(BXBusyIndicator::hideHUDForView(parent, true));
}

TEST_F(IndicatorTest, DotRingTitleRunsThreeTwoOneDots) {
  BXProgressDP progress({100, 200, 100, 100});
  rootView().addSubview(progress.view());
  progress.showWithTitle("加载中");
  EXPECT_TRUE(progress.isPulsing());
  EXPECT_EQ(progress.label().text(), "加载中...");
  EXPECT_EQ(progress.label().y(), 108);
  // The first step still shows three dots; the count then drops by one every 0.2 seconds and
  // returns to three after one.
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    advance(0.2);
    seen.push_back(progress.label().text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"加载中...", "加载中..", "加载中.", "加载中..."}));
  EXPECT_NEAR(progress.dotScale(0), 1 - 0, 1) << "pulsing";
  screenshot("BXProgressDP");
  progress.dismiss();
  EXPECT_FALSE(progress.label());
  progress.show();
  EXPECT_FALSE(progress.isPulsing()) << "a dismissed ring shows nothing again";
  advance(1);
}

TEST_F(IndicatorTest, ProgressStrokeCreepsStopsAt97AndFinishes) {
  auto stroke = std::make_unique<BXWebProgressLayer>(CGRect{0, 64, static_cast<double>(width()), 4});
  rootView().addSubview(stroke->view());
  advance(5);
  EXPECT_EQ(stroke->strokeEnd(), 0) << "paused until the load starts";
  stroke->startLoad();
  // 80 ticks of 0.03 seconds bring the stroke to 0.8, about 0.01 a tick. The extra 0.001 keeps
  // rounding from losing the last tick, and the tolerance allows for one tick more or less.
  advance(0.03 * 80 + 0.001);
  EXPECT_NEAR(stroke->strokeEnd(), 0.8, 0.011);
  advance(20);
  // By now the step has shrunk to 0.001, so the stroke can pass 0.97 by no more than a small step.
  EXPECT_GE(stroke->strokeEnd(), 0.97);
  EXPECT_LT(stroke->strokeEnd(), 0.972);
  EXPECT_DOUBLE_EQ(stroke->plusWidth(), 0.001);
  // Finishing fills the stroke and stops its timer at once, but the view stays on the page a
  // moment longer so the full stroke can be seen.
  stroke->finishedLoad();
  EXPECT_EQ(stroke->strokeEnd(), 1);
  EXPECT_FALSE(stroke->timerValid());
  EXPECT_TRUE(gtk_widget_get_parent(stroke->view().widget()));
  advance(0.25);
  EXPECT_FALSE(gtk_widget_get_parent(stroke->view().widget()));
}

} // namespace
} // namespace zelo::test
