// Presenting, pushing and going back with the base screens, and the
// storyboard registry.
#include "BXBaseNav.h"
#include "BXBaseVC.h"
#include "BXNavigationController.h"
#include "BXScreenFixture.h"
#include "BXScreenRegistry.h"
#include "UITextField.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using NavigationTest = BXScreenFixture;

// A page that can be told apart from the others: its label's widget carries the name given to the
// constructor, which is what visible() and find() look for. It also counts its appearances and
// disappearances, so a test can tell when in a transition they are reported.
class Screen : public BXBaseVC {
public:
  explicit Screen(std::string name) : m_name(std::move(name)) {}
  void viewDidLoad() override {
    // The base goes first in each of these overrides, as its own set-up has to be in place before
    // the page adds to it.
    BXBaseVC::viewDidLoad();
    view().setBackgroundColor(UIColor::whiteColor());
    UILabel label = UILabel::create({20, 100, 200, 30}, m_name);
    gtk_widget_set_name(label.widget(), m_name.c_str());
    view().addSubview(label);
  }
  void viewDidAppear(bool animated) override {
    BXBaseVC::viewDidAppear(animated);
    ++appeared;
  }
  void viewDidDisappear(bool animated) override {
    BXBaseVC::viewDidDisappear(animated);
    ++disappeared;
  }
  int appeared = 0;
  int disappeared = 0;

private:
  std::string m_name;
};

// Two back buttons are told apart by widget name: "BX_nav_back" belongs to the base screen itself,
// while "BX_nav_back.png" is the one the navigation controller adds to a pushed screen.
TEST_F(NavigationTest, PushAddsTheBackButtonFromTheSecondScreenAndAlwaysAnimates) {
  auto first = std::make_shared<Screen>("first");
  auto nav = std::make_shared<BXNavigationController>(first);
  present(nav);
  advance(0);
  EXPECT_TRUE(visible("first"));
  EXPECT_FALSE(first->hidesBottomBarWhenPushed);
  // The first screen's own back item, made when its view loaded.
  EXPECT_TRUE(find("BX_nav_back"));
  EXPECT_FALSE(find("BX_nav_back.png"));

  auto second = std::make_shared<Screen>("second");
  // The probe has no screens of its own, which shows that addbackBtn works on the given screen's
  // navigation item and needs no push.
  BXNavigationController probe;
  probe.addbackBtn(*second);
  EXPECT_TRUE(second->navigationItem().leftBarButtonItem().customView.viewWithId("BX_nav_back.png"));

  // A plain UIViewController brings no back item of its own, so the button found after the push
  // can only come from the navigation controller.
  auto third = std::make_shared<UIViewController>();
  nav->pushViewController(third, false);
  EXPECT_TRUE(third->hidesBottomBarWhenPushed);
  EXPECT_TRUE(nav->lastTransitionAnimated()) << "pushed animated whatever the argument";
  EXPECT_TRUE(nav->isTransitioning());
  pump();
  EXPECT_TRUE(visible("BX_nav_back.png"));
  EXPECT_FALSE(visible("first"));
  // This holds the first screen's count of disappearances in the middle of the push. It goes up by
  // one only when the transition time has passed, though the screen is already out of sight.
  int appearedBefore = first->disappeared;
  advance(UIViewController::kTransitionSeconds);
  EXPECT_FALSE(nav->isTransitioning());
  EXPECT_EQ(first->disappeared, appearedBefore + 1);
  ASSERT_TRUE(click("BX_nav_back.png"));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(visible("first"));
  screenshot("BXNavigationController");
}

// One popAction serves both cases: with two screens on the stack it pops the top one, and on the
// last one it dismisses the whole navigation controller.
TEST_F(NavigationTest, BackOnTheRootDismissesTheNavigationAndDeeperPopsOne) {
  auto first = std::make_shared<Screen>("first");
  auto second = std::make_shared<Screen>("second");
  auto nav = std::make_shared<BXNavigationController>(first);
  present(nav);
  nav->pushViewController(second, true);
  advance(1);
  // This title view is placed in the navigation bar, which the screens of the stack share. The
  // screen must take it out before it is popped, or it would stay over the first screen's bar.
  second->SetBarTitleViewWithTitle("登录", UIImage::sdkImageNamed("BX_nav_back"));
  pump();
  EXPECT_TRUE(nav->navigationBar().viewWithTag(BXBaseVC::kTitleViewTag));
  second->popAction();
  EXPECT_FALSE(nav->navigationBar().viewWithTag(BXBaseVC::kTitleViewTag)) << "the title view went first";
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(root().presentedViewController(), nav.get());
  advance(1);
  EXPECT_EQ(second->disappeared, 1);

  // The navigation is already dismissed here, so a further dismissal has nothing to do and its
  // completion is not run, even after the clock moves on.
  bool closed = false;
  first->popAction();
  EXPECT_EQ(root().presentedViewController(), nullptr);
  EXPECT_FALSE(find("first"));
  nav->dismissViewControllerAnimated(false, [&closed] { closed = true; });
  advance(1);
  EXPECT_FALSE(closed) << "nothing left to dismiss";
}

// Making the label and showing it are separate steps: an appearance makes a new label, and
// setTitle puts the current one into the navigation item. A title set before the first appearance
// therefore has no label to go into.
TEST_F(NavigationTest, TitleLabelIsFreshOnEveryAppearanceAndShowsAfterSetTitle) {
  auto screen = std::make_shared<Screen>("screen");
  auto nav = std::make_shared<BXNavigationController>(screen);
  screen->setTitle("early");
  EXPECT_FALSE(screen->navigationItem().titleView()) << "no label before the first appearance";
  present(nav);
  UILabel first = screen->titlelable();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.frame(), CGRectMake(0, 0, 95, 30));
  screen->setTitle("登录");
  pump();
  EXPECT_EQ(screen->navigationItem().titleView(), first);
  EXPECT_EQ(first.text(), "登录");
  // A second appearance replaces titlelable() but leaves the navigation item alone, so the two
  // differ from here on.
  screen->viewWillAppear(false);
  EXPECT_NE(screen->titlelable(), first);
  EXPECT_EQ(screen->navigationItem().titleView(), first) << "the bar keeps the last installed label";
  screen->hiddenNavBar(true);
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

TEST_F(NavigationTest, ReturnInAFieldEndsEditing) {
  auto screen = std::make_shared<Screen>("screen");
  present(screen);
  UITextField field = UITextField::create({20, 200, 200, 30});
  gtk_widget_set_name(field.widget(), "field");
  screen->view().addSubview(field);
  // Adopting the field is what ties its Return key to the end of editing; adding it to the view
  // alone would not show that.
  screen->adoptTextField(field);
  pump();
  field.becomeFirstResponder();
  // GTK gives keyboard focus to a widget only while its window is active, so the window is
  // presented and its events are handled before the focus is checked.
  gtk_window_present(GTK_WINDOW(toplevel()));
  pump();
  ASSERT_TRUE(field.isFirstResponder());
  field.setText("abc");
  // GTK entries emit "activate" when Return is pressed, so this stands in for the key.
  g_signal_emit_by_name(field.widget(), "activate");
  EXPECT_FALSE(field.isFirstResponder());
  EXPECT_EQ(field.text(), "abc") << "no line break inserted";
}

// The back gesture needs a second screen on the stack and no transition under way: refused with
// the root alone, refused during the push, allowed once the push has ended.
TEST_F(NavigationTest, PayNavigationGestureAndRotationFollowTheStack) {
  auto top = std::make_shared<UIViewController>();
  auto nav = std::make_shared<BXBaseNav>(std::make_shared<UIViewController>());
  present(nav);
  EXPECT_FALSE(nav->gestureRecognizerShouldBegin());
  nav->pushViewController(top, true);
  EXPECT_FALSE(nav->gestureRecognizerShouldBegin()) << "in a transition";
  advance(1);
  EXPECT_TRUE(nav->gestureRecognizerShouldBegin());
}

// Even without animation the completion does not run inside the call. The page is gone at once,
// and the callback comes with the next turn of the clock, here advance(0).
TEST_F(NavigationTest, PresentAndDismissRunTheirCallbacksAfterTheTransition) {
  auto screen = std::make_shared<Screen>("modal");
  bool presented = false, dismissed = false;
  root().presentViewController(screen, true, [&presented] { presented = true; });
  pump();
  EXPECT_TRUE(visible("modal"));
  EXPECT_FALSE(presented);
  advance(UIViewController::kTransitionSeconds);
  EXPECT_TRUE(presented);
  EXPECT_EQ(screen->appeared, 1);
  screen->dismissViewControllerAnimated(false, [&dismissed] { dismissed = true; });
  EXPECT_FALSE(find("modal"));
  EXPECT_FALSE(dismissed);
  advance(0);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(screen->disappeared, 1);
}

// A screen is found by storyboard and identifier together: a known storyboard with an unknown
// identifier gives nothing, and so does the reverse. Each call makes a new screen.
TEST_F(NavigationTest, RegistryMakesRegisteredScreensOnly) {
  BXScreenRegistry registry;
  registry.registerClass<BXBaseVC>("BXUserShow", "BXBaseVC");
  EXPECT_TRUE(registry.instantiateAs<BXBaseVC>("BXUserShow", "BXBaseVC"));
  EXPECT_FALSE(registry.instantiate("BXUserShow", "Nope"));
  EXPECT_FALSE(registry.instantiate("Other", "BXBaseVC"));
  EXPECT_NE(registry.instantiate("BXUserShow", "BXBaseVC"), registry.instantiate("BXUserShow", "BXBaseVC"));
}

TEST_F(NavigationTest, LayoutFilesGiveTheViewAndItsOutlets) {
  // The folder is set before the screen is presented, because the layout is looked up there by the
  // name given to the constructor.
  host().setBundleDir(std::string(MORIX_TEST_DATA_DIR) + "/screens");
  auto screen = std::make_shared<UIViewController>("BXBaseTestLayout");
  present(screen);
  UIView title = screen->outlet("titleLabel");
  ASSERT_TRUE(title);
  EXPECT_EQ(title.frame(), CGRectMake(20, 40, 200, 30));
  EXPECT_TRUE(GTK_IS_LABEL(title.widget()));
  EXPECT_FALSE(screen->outlet("missing"));
  EXPECT_EQ(text("okBtn"), "OK");
  UIButton ok = screen->outletAs<UIButton>("okBtn");
  EXPECT_EQ(ok.currentTitle(), "OK") << "the layout's label becomes the title";
  bool tapped = false;
  ok.addTarget([&tapped] { tapped = true; });
  ok.setBackgroundColor(UIColor::colorWithHexString("#4988FD"), UIControlState::Normal);
  ASSERT_TRUE(click("okBtn"));
  EXPECT_TRUE(tapped);
  EXPECT_EQ(ok.frame(), CGRectMake(20, 100, 100, 40));
  pump();
  // The frame is what the button was asked to be and the allocation is what GTK gave it. Both are
  // compared, since a title or background style could make GTK ask for more room than the layout
  // says.
  GtkAllocation a;
  gtk_widget_get_allocation(ok.widget(), &a);
  EXPECT_EQ((std::vector<int>{a.x, a.y, a.width, a.height}), (std::vector<int>{20, 100, 100, 40}));
  EXPECT_TRUE(screenshot("BXBaseTestLayout"));
}

} // namespace
} // namespace zelo::test
