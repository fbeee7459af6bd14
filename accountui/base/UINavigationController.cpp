/*
 * Keeps a stack of child controllers and shows the top one's view beneath a bar and a thin shadow
 * line. Push and pop change the stack first, then take the old child's view off, let showTop
 * attach the new one and finish in transitionFinished, which delivers the "did" calls later. The
 * bar has no lasting content: refreshBar empties it and fills it again from the top child's
 * navigation item whenever that item, the title colour or the layout changes. Children hold a
 * plain parent pointer and a callback to this object, so both have to be cleared when a child
 * leaves.
 */
#include "UINavigationController.h"

#include "BXScreenMetrics.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

using namespace BXScreenMetrics;

namespace {
constexpr double kItemMargin = 12;

// The bar item's button: the item itself or the first button inside it.
GtkWidget* buttonIn(GtkWidget* widget) {
  // A hidden widget ends the search of its whole subtree, so a back button that is not shown
  // cannot be triggered by the keyboard.
  if (!widget || !gtk_widget_get_visible(widget)) return nullptr;
  if (GTK_IS_BUTTON(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = buttonIn(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}
} // namespace

bool UINavigationController::escapePressed() {
  UIViewController* top = topViewController();
  if (!top) return false;
  // The top child gets the key first; the back button is tried when the child does not take it.
  // False tells the caller that nobody used the key.
  if (top->escapePressed()) return true;
  GtkWidget* back = buttonIn(top->navigationItem().leftBarButtonItem().customView.widget());
  if (!back || !gtk_widget_is_sensitive(back)) return false;
  // Nothing of the top child is used after the click, since the button's handler may pop it.
  gtk_button_clicked(GTK_BUTTON(back));
  return true;
}

bool UINavigationController::returnPressed() {
  UIViewController* top = topViewController();
  return top && top->returnPressed();
}

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root) {
  if (root) {
    root->setParent(this);
    m_stack.push_back(std::move(root));
  }
}

UINavigationController::~UINavigationController() {
  for (auto& child : m_stack) {
    // Children are shared and may outlive this object. Without these resets a later change of the
    // item would call into a destroyed controller.
    child->navigationItem().setOnChange(nullptr);
    child->setParent(nullptr);
  }
}

void UINavigationController::loadView() {
  UIViewController::loadView();
  UIView root = view();
  m_bar = UIView::create({0, 0, root.width(), kNavigationAreaHeight});
  gtk_widget_set_name(m_bar.widget(), "navigationBar");
  m_bar.setBackgroundColor(UIColor::whiteColor());
  m_shadow = UIImageView::create({0, kNavigationAreaHeight, root.width(), 1},
                                 UIImage::imageWithColor(UIColor::fromHexValue(0xF0F0F0)));
  m_defaultTitle = UILabel::create({0, 0, 0, 0});
  UILabel(m_defaultTitle.widget()).setFont(UIFont::boldSystemFontOfSize(17));
  UILabel(m_defaultTitle.widget()).setTextAlignment(NSTextAlignment::Center);
  // refreshBar removes the default title from the bar on every rebuild. This extra reference keeps
  // the label alive while it has no parent.
  g_object_ref_sink(m_defaultTitle.widget());
  root.addSubview(m_bar);
  root.addSubview(m_shadow);
  showTop();
}

UIView UINavigationController::navigationBar() {
  // Called for its effect: the bar exists only once loadView has run.
  view();
  return m_bar;
}

void UINavigationController::placeChild(UIViewController& child) {
  // The child gets the full bounds rather than the space below the bar, so its view also extends
  // behind the bar.
  child.placeView(view().bounds());
}

// The top child's view lies under the bar; the others are off the view.
void UINavigationController::showTop() {
  UIViewController* top = topViewController();
  if (!top) return;
  UIView root = view();
  root.addSubview(top->view());
  placeChild(*top);
  // The child's view was added after the bar and the shadow, so both are raised again or it could
  // cover them.
  root.bringSubviewToFront(m_bar);
  root.bringSubviewToFront(m_shadow);
  // Changes to the shown child's item, such as a new title, rebuild the bar at once. Push and pop
  // drop this callback from the child they take off.
  top->navigationItem().setOnChange([this] { refreshBar(); });
  refreshBar();
}

void UINavigationController::refreshBar() {
  // Before loading there is no bar to fill. A title colour set that early is kept in m_titleColour
  // and used when loadView reaches showTop.
  if (!m_bar) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(m_bar.widget()));
  // GTK returns a copy of the child list, so removing widgets while walking it is fine.
  for (GList* it = children; it; it = it->next) gtk_container_remove(GTK_CONTAINER(m_bar.widget()), GTK_WIDGET(it->data));
  g_list_free(children);
  UIViewController* top = topViewController();
  if (!top) return;
  UINavigationItem& item = top->navigationItem();
  double barWidth = m_bar.width();
  // Items are centred in the part of the bar below the status area, not in its full height.
  auto centreY = [](UIView v) { v.setCenterY(kStatusHeight + kBarHeight / 2); };
  UIView title = item.titleView();
  if (!title) {
    UILabel label(m_defaultTitle.widget());
    label.setText(item.title());
    label.setTextColor(m_titleColour);
    // The text is set first because the width is measured from it. The cap leaves 60 points on
    // each side for the bar items: a 375 point bar allows a title of 255, and a longer one ends in
    // an ellipsis.
    label.setFrame({0, 0, std::min(barWidth - 120, label.intrinsicContentSize().width), kBarHeight});
    title = label;
  }
  m_bar.addSubview(title);
  title.setCenterX(barWidth / 2);
  centreY(title);
  if (UIView left = item.leftBarButtonItem().customView) {
    m_bar.addSubview(left);
    left.setX(kItemMargin);
    centreY(left);
  }
  if (UIView right = item.rightBarButtonItem().customView) {
    m_bar.addSubview(right);
    right.setRight(barWidth - kItemMargin);
    centreY(right);
  }
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
  m_barHidden = hidden;
  view();
  m_bar.setHidden(hidden);
  m_shadow.setHidden(hidden);
}

void UINavigationController::setShadowImage(const UIImage& image) {
  view();
  UIImageView(m_shadow.widget()).setImage(image);
}

void UINavigationController::setBarTintColor(const UIColor& colour) { navigationBar().setBackgroundColor(colour); }

void UINavigationController::setTitleColor(const UIColor& colour) {
  m_titleColour = colour;
  refreshBar();
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller, bool animated) {
  // A controller that already has a parent is refused, which keeps it from standing in two stacks
  // or twice in this one.
  if (!controller || controller->parentViewController()) return;
  std::shared_ptr<UIViewController> from = m_stack.empty() ? nullptr : m_stack.back();
  controller->setParent(this);
  m_stack.push_back(controller);
  // Without a view only the stack changes; loadView later shows whichever child is on top by then.
  if (!isViewLoaded()) return;
  if (from) {
    // The stack already ends with the new controller here, so code run by this call sees it as the
    // top.
    from->viewWillDisappear(animated);
    from->navigationItem().setOnChange(nullptr);
    from->view().removeFromSuperview();
  }
  showTop();
  controller->viewWillAppear(animated);
  transitionFinished(from, controller, animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  // The root stays: with one controller or none, nothing happens and null is returned.
  if (m_stack.size() <= 1) return nullptr;
  // This copy keeps the controller alive through the calls below once the stack has let go of it.
  std::shared_ptr<UIViewController> popped = m_stack.back();
  m_stack.pop_back();
  popped->viewWillDisappear(animated);
  popped->navigationItem().setOnChange(nullptr);
  popped->view().removeFromSuperview();
  popped->setParent(nullptr);
  // Runs after pop_back, so it attaches the controller that was underneath.
  showTop();
  m_stack.back()->viewWillAppear(animated);
  transitionFinished(popped, m_stack.back(), animated);
  return popped;
}

void UINavigationController::popToRootViewControllerAnimated(bool animated) {
  while (m_stack.size() > 2) {
    m_stack.back()->setParent(nullptr);
    m_stack.pop_back();
  }
  popViewControllerAnimated(animated);
}

void UINavigationController::transitionFinished(std::shared_ptr<UIViewController> from,
                                                std::shared_ptr<UIViewController> to, bool animated) {
  // Counts the transitions whose "did" calls are still to come. The stack callback runs right
  // away, before those calls.
  ++m_transitions;
  if (m_onStackChanged) m_onStackChanged();
  // The captured shared pointers keep both controllers alive until their "did" calls, even if the
  // caller drops the popped one. "from" is null when the push was onto an empty stack.
  afterTransition(animated, [this, from, to, animated] {
    --m_transitions;
    if (from) from->viewDidDisappear(animated);
    to->viewDidAppear(animated);
  });
}

void UINavigationController::viewWillAppear(bool animated) {
  // The container's own appearance calls go on to the top child, which is how a root controller
  // learns that it is shown without any push.
  if (UIViewController* top = topViewController()) top->viewWillAppear(animated);
}
void UINavigationController::viewDidAppear(bool animated) {
  if (UIViewController* top = topViewController()) top->viewDidAppear(animated);
}
void UINavigationController::viewWillDisappear(bool animated) {
  if (UIViewController* top = topViewController()) top->viewWillDisappear(animated);
}
void UINavigationController::viewDidDisappear(bool animated) {
  if (UIViewController* top = topViewController()) top->viewDidDisappear(animated);
}

void UINavigationController::viewDidLayoutSubviews() {
  double width = view().width();
  // The bar's width must be set before refreshBar, which centres the title and places the right
  // item from it.
  m_bar.setWidth(width);
  m_shadow.setWidth(width);
  if (UIViewController* top = topViewController()) placeChild(*top);
  refreshBar();
}

} // namespace zelo
