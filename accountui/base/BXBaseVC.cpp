/*
 * Gives its screens a back button and two ways to show a title: setTitle uses a label remade on
 * each appearance, SetBarTitleViewWithTitle a tagged container with an icon. Subclasses that
 * override viewDidLoad or viewWillAppear have to call these versions, or the button or the label
 * is missing. popAction undoes the bar changes and leaves the screen.
 */
#include "BXBaseVC.h"

#include "UIImageView.h"
#include "UINavigationController.h"

#include <gtk/gtk.h>

namespace zelo {

BXBaseVC::~BXBaseVC() {
  // Gives back the reference that viewWillAppear took; before the first appearance there is none.
  if (m_titlelable.widget()) g_object_unref(m_titlelable.widget());
}

void BXBaseVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  createLeftItem();
}

// The label is new and empty on every appearance; the title view on the bar
// stays the one the last setTitle installed.
void BXBaseVC::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  if (m_titlelable.widget()) g_object_unref(m_titlelable.widget());
  m_titlelable = UILabel::create({0, 0, 95, 30});
  // Takes ownership of the floating reference, so the label stays valid for this screen even when
  // the bar drops its title view. The unref above and the one in the destructor match it.
  g_object_ref_sink(m_titlelable.widget());
  m_titlelable.setTextAlignment(NSTextAlignment::Center);
  m_titlelable.setFont(UIFont::boldSystemFontOfSize(20));
  m_titlelable.setTextColor(UIColor::blackColor());
}

void BXBaseVC::setTitle(const std::string& title) {
  if (!m_titlelable) return;
  m_titlelable.setText(title);
  navigationItem().setTitleView(m_titlelable);
}

void BXBaseVC::createLeftItem() {
  UIView container = UIView::create({15, 0, 70, 30});
  UIButton back = UIButton::create({0, 2, 30, 25});
  gtk_widget_set_name(back.widget(), "BX_nav_back");
  back.setImage(UIImage::sdkImageNamed("BX_nav_back"));
  // popAction is virtual, so a subclass's override also handles this button.
  back.addTarget([this] { popAction(); });
  container.addSubview(back);
  navigationItem().setLeftBarButtonItem({container});
}

// An empty view of zero size takes the button's place as the left item.
void BXBaseVC::hiddenLeftBtn() { navigationItem().setLeftBarButtonItem({UIView::create({0, 0, 0, 0})}); }

void BXBaseVC::popAction() {
  // Done before the navigation controller is looked up, so the button goes even when there is
  // none.
  hiddenLeftBtn();
  UINavigationController* nav = navigationController();
  if (!nav) return;
  if (UIView titleView = nav->navigationBar().viewWithTag(kTitleViewTag)) titleView.removeFromSuperview();
  // The last screen cannot be popped, so the whole navigation controller is dismissed instead.
  if (nav->viewControllers().size() == 1)
    nav->dismissViewControllerAnimated(true);
  else
    nav->popViewControllerAnimated(true);
}

void BXBaseVC::hiddenNavBar(bool hidden) {
  if (UINavigationController* nav = navigationController()) nav->setNavigationBarHidden(hidden, false);
}

void BXBaseVC::SetBarTitleViewWithTitle(const std::string& title, const UIImage& image) {
  UIView container = UIView::create({0, 0, 120, 30});
  // The tag is how popAction finds this view on the bar to remove it.
  container.setTag(kTitleViewTag);
  if (UINavigationController* nav = navigationController()) {
    UIView bar = nav->navigationBar();
    // On a bar 320 wide the container, 120 wide, starts at x 100. Without a navigation controller
    // it keeps its origin at 0, 0.
    container.setCenter({bar.width() / 2, bar.height() / 2});
  }
  UILabel label = UILabel::create({25, 0, 95, 30}, title);
  label.setFont(UIFont::boldSystemFontOfSize(20));
  label.setTextAlignment(NSTextAlignment::Center);
  label.setTextColor(UIColor::blackColor());
  UIImageView icon = UIImageView::create({0, 0, 20, 20}, image);
  // The label's middle is at y 15, so the icon covers x 0 to 20 and y 5 to 25, leaving a gap of 5
  // before the label.
  icon.setCenter({10, label.centerY()});
  container.addSubview(label);
  container.addSubview(icon);
  navigationItem().setTitleView(container);
}

void BXBaseVC::adoptTextField(UIView field) {
  // Only a GtkEntry has the "activate" signal wanted here; other views are left alone.
  if (!field || !GTK_IS_ENTRY(field.widget())) return;
  g_signal_connect(field.widget(), "activate", G_CALLBACK(+[](GtkWidget* entry, gpointer) {
                     UIView(entry).endEditing();
                   }),
                   nullptr);
}

} // namespace zelo
