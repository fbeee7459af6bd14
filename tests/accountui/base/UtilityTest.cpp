// Colours, images, frames, timers and the manual clock, under GTK.
#include "BXScreenFixture.h"
#include "BXTab.h"
#include "BXTimer.h"
#include "ScratchDir.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <fstream>
#include <vector>

namespace zelo::test {
namespace {

using UtilityTest = BXScreenFixture;

// Spaces around the text, the case of the digits and a prefix of # or 0x make no difference, but
// exactly six hex digits must remain. Three or eight digits, an empty text or a letter past F give
// the clear colour and not a guess. 0x49 is 73, so red is 73 / 255, about 0.286.
TEST_F(UtilityTest, HexStringsReadOnlySixDigitsWithOptionalPrefix) {
  UIColor blue = UIColor::colorWithHexString("#4988FD");
  EXPECT_FLOAT_EQ(blue.red, 0x49 / 255.0f);
  EXPECT_FLOAT_EQ(blue.green, 0x88 / 255.0f);
  EXPECT_FLOAT_EQ(blue.blue, 0xFD / 255.0f);
  EXPECT_FLOAT_EQ(blue.alpha, 1);
  for (const char* same : {"#4988fd", "  #4988FD\n", "0X4988FD", "0x4988fd", "4988FD"})
    EXPECT_EQ(UIColor::colorWithHexString(same), blue) << same;
  for (const char* clear : {"#FFF", "#804988FD", "", "#49", "#4988FG"})
    EXPECT_TRUE(UIColor::colorWithHexString(clear).isClear()) << clear;
}

// A top byte of zero means that no alpha was given, so 0xFF0000 is opaque red and not a
// transparent one. 0x80 gives 128 / 255, about 0.5. An alpha passed as an argument is used as it
// is.
TEST_F(UtilityTest, HexValuesTakeAlphaFromTheTopByteUnlessZero) {
  EXPECT_EQ(UIColor::fromHexValue(0xFF0000), (UIColor{1, 0, 0, 1}));
  UIColor half = UIColor::fromHexValue(0x80FF0000);
  EXPECT_FLOAT_EQ(half.alpha, 128 / 255.0f);
  EXPECT_FLOAT_EQ(half.red, 1);
  EXPECT_EQ(UIColor::fromHexValue(0x00FF00, 0.5f), (UIColor{0, 1, 0, 0.5f}));
  // Each digit of the short form is a part of 15: 8 / 15 is the same as 0x88 / 255, so F80 matches
  // FF8800.
  UIColor shortForm = UIColor::fromShortHexValue(0xF80);
  EXPECT_FLOAT_EQ(shortForm.red, 1);
  EXPECT_FLOAT_EQ(shortForm.green, 8 / 15.0f);
  EXPECT_FLOAT_EQ(shortForm.blue, 0);
}

TEST_F(UtilityTest, ColourImagesAndGradients) {
  UIImage pixel = UIImage::imageWithColor(UIColor::fromHexValue(0x4988FD));
  ASSERT_TRUE(pixel);
  EXPECT_EQ(pixel.size().width, 1);
  const guchar* rgba = gdk_pixbuf_get_pixels(pixel.pixbuf());
  EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{0x49, 0x88, 0xFD, 255}));

  auto corner = [](const UIImage& image, int x, int y) {
    GdkPixbuf* p = image.pixbuf();
    // Rows in a pixbuf may be padded, so the way down to row y goes by the row stride and not by
    // width times channels.
    const guchar* px = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * gdk_pixbuf_get_n_channels(p);
    return std::vector<int>{px[0], px[1], px[2]};
  };
  std::vector<UIColor> redToBlue{UIColor::redColor(), UIColor{0, 0, 1, 1}};
  // Type, then the corner that is red and the one that is blue.
  struct Case { int type; int redX, redY, blueX, blueY; };
  // Type 0 runs from top to bottom, 1 from left to right, 2 from the top left corner to the bottom
  // right, 3 from the top right to the bottom left. An unknown type, here 7, is drawn like 0.
  for (Case c : {Case{0, 5, 0, 5, 99}, Case{1, 0, 5, 99, 5}, Case{2, 0, 0, 99, 99}, Case{3, 99, 0, 0, 99}, Case{7, 5, 0, 5, 99}}) {
    UIImage g = UIImage::gradientColorImageFromColors(redToBlue, c.type, {100, 100});
    ASSERT_TRUE(g);
    // The pixels at the ends may already hold a little of the other colour, so nearly full is
    // enough.
    EXPECT_GT(corner(g, c.redX, c.redY)[0], 240) << c.type;
    EXPECT_GT(corner(g, c.blueX, c.blueY)[2], 240) << c.type;
  }
}

TEST_F(UtilityTest, SdkImagesFallBackToThePlainNameAndMissingOnesAreEmpty) {
  EXPECT_TRUE(UIImage::sdkImageNamed("BX_nav_back"));
  EXPECT_FALSE(UIImage::sdkImageNamed("no_such_image"));
  ScratchDir dir;
  // The scratch bundle holds the picture at its top level and has no BXSDK folder, so only the
  // plain name can find it.
  std::filesystem::copy_file(std::string(MORIX_BUNDLE_DIR) + "/BXSDK/BX_nav_back.png", dir.file("plain_only.png"));
  std::string saved = host().bundleDir();
  host().setBundleDir(dir.path());
  EXPECT_TRUE(UIImage::sdkImageNamed("plain_only"));
  // The real bundle is put back so that later lookups do not go to the scratch folder.
  host().setBundleDir(saved);
}

// The setters for an edge or the centre move the view and keep its size: right 100 with width 50
// gives x 50, bottom 40 with height 20 gives y 20, centre 100 gives x 75. setSize keeps the
// origin.
TEST_F(UtilityTest, FrameAccessorsChangeOnlyTheirPart) {
  UIView root = rootView();
  UIView view = UIView::create({10, 0, 50, 20});
  root.addSubview(view);
  view.setRight(100);
  EXPECT_EQ(view.frame(), CGRectMake(50, 0, 50, 20));
  view.setBottom(40);
  EXPECT_EQ(view.frame(), CGRectMake(50, 20, 50, 20));
  view.setCenterX(100);
  EXPECT_EQ(view.x(), 75);
  view.setSize({10, 10});
  EXPECT_EQ(view.frame(), CGRectMake(75, 20, 10, 10));
  pump();
  GtkAllocation a;
  gtk_widget_get_allocation(view.widget(), &a);
  EXPECT_EQ(a.width, 10);
  int x = 0;
  // The position is also read from the GTK container, since the view's own frame could be right
  // while the widget had not moved.
  gtk_container_child_get(GTK_CONTAINER(root.widget()), view.widget(), "x", &x, nullptr);
  EXPECT_EQ(x, 75);

  view.setTag(7);
  UIView inner = UIView::create({});
  inner.setTag(8);
  view.addSubview(inner);
  // The search goes down through the children: tag 8 sits inside the view with tag 7 and is still
  // found from the root.
  EXPECT_EQ(root.viewWithTag(8), inner);
  EXPECT_EQ(root.viewWithTag(7), view);
  EXPECT_FALSE(root.viewWithTag(9));
}

// With neither address nor name the current image stays; with an address that cannot be used the
// named image takes its place. Comparing pixbuf pointers also relies on repeated lookups of one
// name sharing a single pixbuf.
TEST_F(UtilityTest, ImageViewKeepsItsImageForAnEmptyAddressAndName) {
  UIImage image = UIImage::imageWithColor(UIColor::redColor());
  UIImageView view = UIImageView::create({0, 0, 20, 20}, image);
  view.setGameIconWithUrlStr("", "");
  EXPECT_EQ(view.image().pixbuf(), image.pixbuf());
  view.setGameIconWithUrlStr("not an address", "BX_nav_back");
  EXPECT_EQ(view.image().pixbuf(), UIImage::sdkImageNamed("BX_nav_back").pixbuf());
  // The view was never put into a parent, so its widget still has GTK's floating reference.
  // Sinking that and then dropping it frees the widget.
  g_object_ref_sink(view.widget());
  g_object_unref(view.widget());
}

TEST_F(UtilityTest, ButtonInsetStylesPlaceImageAndTitle) {
  UIButton button = UIButton::create({0, 0, 100, 60}, "Title");
  button.setImage(UIImage::sdkImageNamed("BX_nav_back"));
  CGSize t = button.titleIntrinsicSize();
  // The image counts as 24 by 24, and s is half the spacing of 10, because title and image each
  // move by half the gap.
  double iw = 24, ih = 24, s = 5;
  button.layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle::Top, 10);
  // A negative inset pushes its edge outwards. Here the title moves left over the image's width
  // and down by 24 + 5 = 29, while the image moves up by the title's height plus 5.
  EXPECT_EQ(button.titleEdgeInsets(), (UIEdgeInsets{0, -iw, -ih - s, 0}));
  EXPECT_EQ(button.imageEdgeInsets(), (UIEdgeInsets{-t.height - s, 0, 0, -t.width}));
  EXPECT_LT(button.imageRect().maxY(), button.titleRect().y + 1) << "image above the title";
  button.layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle::Right, 10);
  // Equal and opposite insets of 29 slide the title to the left without changing its width.
  EXPECT_EQ(button.titleEdgeInsets(), (UIEdgeInsets{0, -iw - s, 0, iw + s}));
  EXPECT_GT(button.imageRect().x, button.titleRect().maxX() - 1) << "image right of the title";
  button.layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle::Bottom, 10);
  EXPECT_GT(button.imageRect().y, button.titleRect().maxY() - 1);
  button.layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle::Left, 10);
  EXPECT_NEAR(button.titleRect().x - button.imageRect().maxX(), 10, 0.01);
  g_object_ref_sink(button.widget());
  g_object_unref(button.widget());
}

TEST_F(UtilityTest, TabItemsShareTheWidthAndTellTheDelegate) {
  // Three items share 300 points, 100 each, and carry the tags 1000 to 1002. The separators are
  // centred on the borders between them, at 100 and 200.
  BXTab tab = BXTab::initWithFrame({0, 0, 300, 40}, 2, UIColor::grayColor());
  rootView().addSubview(tab);
  UIColor white = UIColor::whiteColor(), blue = UIColor::colorWithHexString("#4988FD");
  tab.setItemsWithTitle({"a", "b", "c"}, white, blue, UIColor::blackColor(), white, 14, 1);
  for (int i = 0; i < 3; ++i) {
    UIButton item(tab.viewWithTag(1000 + i).widget());
    ASSERT_TRUE(item);
    EXPECT_EQ(item.frame(), CGRectMake(100 * i, 0, 100, 40));
    EXPECT_EQ(item.currentTitleColor(), i == 1 ? white : UIColor::blackColor());
  }
  std::vector<double> separatorCentres;
  GList* children = gtk_container_get_children(GTK_CONTAINER(tab.widget()));
  // Items are buttons, so every other child is taken for a separator; a new kind of child in the
  // tab would break this count.
  for (GList* it = children; it; it = it->next)
    if (!GTK_IS_BUTTON(it->data)) separatorCentres.push_back(UIView(GTK_WIDGET(it->data)).centerX());
  g_list_free(children);
  EXPECT_EQ(separatorCentres, (std::vector<double>{100, 200}));
  int told = -1;
  tab.setDelegate([&told](BXTab, int index) { told = index; });
  UIButton(tab.viewWithTag(1002).widget()).sendActionsForControlEvents();
  EXPECT_EQ(told, 2);
  EXPECT_EQ(UIButton(tab.viewWithTag(1002).widget()).currentTitleColor(), white);
  EXPECT_EQ(UIButton(tab.viewWithTag(1001).widget()).currentTitleColor(), UIColor::blackColor());
  // Resetting the index makes a call to the delegate visible. A tap reports to it, but a selection
  // made by the program only changes the colours.
  told = -1;
  tab.setTabStateIndex(0);
  EXPECT_EQ(told, -1);
  EXPECT_EQ(UIButton(tab.viewWithTag(1000).widget()).currentTitleColor(), white);
}

// The callbacks are posted out of order and must fire by due time, even when one advance passes
// several of them. The heartbeat of 120 seconds is still silent at 119.9, beats at 120, and beats
// twice more when a single advance covers the next 240.
TEST_F(UtilityTest, ManualClockFiresInTimeOrderAndRepeats) {
  std::vector<std::string> fired;
  dispatchAfter(2, [&] { fired.push_back("b"); });
  dispatchAfter(1, [&] { fired.push_back("a"); });
  dispatchAsync([&] { fired.push_back("now"); });
  EXPECT_TRUE(fired.empty()) << "nothing runs inside the call";
  int beats = 0;
  BXTimer heartbeat;
  heartbeat.schedule(120, true, [&] { ++beats; });
  clock().advance(0);
  EXPECT_EQ(fired, (std::vector<std::string>{"now"}));
  clock().advance(119.9);
  EXPECT_EQ(fired, (std::vector<std::string>{"now", "a", "b"}));
  EXPECT_EQ(beats, 0);
  clock().advance(0.1);
  EXPECT_EQ(beats, 1);
  clock().advance(240);
  EXPECT_EQ(beats, 3);
}

TEST_F(UtilityTest, TimerPauseResumeAndInvalidate) {
  int ticks = 0;
  BXTimer timer;
  timer.schedule(1, true, [&] { ++ticks; });
  // Time spent paused does not count and no missed ticks are made up. Resuming with an interval of
  // 2 sets the next tick 2 seconds from that call, although the timer repeats every second.
  timer.pause();
  clock().advance(10);
  EXPECT_EQ(ticks, 0);
  timer.resumeWithTimeInterval(2);
  clock().advance(1.9);
  EXPECT_EQ(ticks, 0);
  clock().advance(0.1);
  EXPECT_EQ(ticks, 1);
  // A plain resume makes the timer due at once, so it ticks without the clock moving.
  timer.resume();
  clock().advance(0);
  EXPECT_EQ(ticks, 2);
  // Invalidation is final: neither form of resume brings the timer back.
  timer.invalidate();
  timer.pause();
  timer.resume();
  timer.resumeWithTimeInterval(1);
  clock().advance(10);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer.isValid());

  BXTimer once;
  // The callback ends its own timer and then goes on to use what it captured, so the timer has to
  // keep a running callback alive until it returns.
  once.schedule(1, false, [&] { once.invalidate(); ++ticks; });
  clock().advance(5);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(clock().pendingTimers(), 0u);
}

} // namespace
} // namespace zelo::test
