#include "UIViewController.h"

#include "BXScreenHost.h"
#include "IUIClock.h"
#include "UINavigationController.h"
#include "UIWindow.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
// A press that reaches the catcher fell on no control: it ends editing.
// A press into a text (a text view's press goes on up to here) edits it;
// a press anywhere else on the screen ends the editing.
bool pressedIntoText(GdkEvent* event) {
  for (GtkWidget* widget = gtk_get_event_widget(event); widget; widget = gtk_widget_get_parent(widget))
    if (GTK_IS_TEXT_VIEW(widget) || GTK_IS_EDITABLE(widget)) return true;
  return false;
}

gboolean endEditingOnPress(GtkWidget* catcher, GdkEvent* event, gpointer) {
  if (!pressedIntoText(event)) UIView(catcher).endEditing();
  return FALSE;
}

// The catcher takes the keyboard for its screen, but a Tab goes through it
// to the screen's controls: GTK gives the focus to a focusable container
// itself instead of its children, so a Tab from a field would land on the
// catcher and the typing after it would go nowhere. Only when no control
// takes the focus further does the catcher keep it, so the keys stay with
// the screen.
gboolean focusThroughCatcher(GtkWidget* catcher, GtkDirectionType direction, gpointer) {
  GtkWidget* screen = gtk_bin_get_child(GTK_BIN(catcher));
  if (screen && gtk_widget_child_focus(screen, direction)) return TRUE;
  if (gtk_widget_has_focus(catcher)) return FALSE;
  gtk_widget_grab_focus(catcher);
  return TRUE;
}

// A key reaches the catcher when the focused control of the screen, or the
// screen itself, did not take it.
gboolean screenKey(GtkWidget*, GdkEventKey* key, UIViewController* controller) {
  if (key->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
  if (key->keyval == GDK_KEY_Escape) return controller->escapePressed();
  if (key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter) return controller->returnPressed();
  return FALSE;
}
} // namespace

UIViewController::~UIViewController() {
  for (const auto& weakChild : m_children)
    if (auto child = weakChild.lock(); child && child->m_parent == this) child->m_parent = nullptr;
  if (m_catcher) {
    gtk_widget_destroy(m_catcher);
    g_object_unref(m_catcher);
  }
  if (m_view.widget()) {
    gtk_widget_destroy(m_view.widget());
    g_object_unref(m_view.widget());
  }
  if (m_builder) g_object_unref(m_builder);
}

UIView UIViewController::view() {
  if (!m_view.widget()) {
    loadView();
    if (!m_view.widget()) m_view = UIView::create({});
    g_object_ref_sink(m_view.widget());
    viewDidLoad();
  }
  return m_view;
}

void UIViewController::loadView() {
  BXScreenHost& host = BXScreenHost::shared();
  CGRect full{0, 0, static_cast<double>(host.width()), static_cast<double>(host.height())};
  if (m_nibName.empty()) {
    m_view = UIView::create(full);
    return;
  }
  std::string path = host.sdkBundleDir() + "/" + m_nibName + ".ui";
  m_builder = gtk_builder_new();
  GError* error = nullptr;
  if (!gtk_builder_add_from_file(m_builder, path.c_str(), &error)) {
    g_warning("UIViewController %s: %s", m_nibName.c_str(), error->message);
    g_error_free(error);
    m_view = UIView::create(full);
    return;
  }
  GObject* root = gtk_builder_get_object(m_builder, "view");
  if (!root || !GTK_IS_WIDGET(root)) root = G_OBJECT(UIView::ViewFromXib(m_nibName).widget());
  m_view = UIView(GTK_WIDGET(root));
  // A layout's root without a size takes the host's, as a scene fills the
  // screen.
  int width = -1, height = -1;
  gtk_widget_get_size_request(m_view.widget(), &width, &height);
  if (width <= 0 || height <= 0) m_view.setFrame(full);
}

UIView UIViewController::outlet(const std::string& id) {
  view();
  if (m_builder) {
    GObject* object = gtk_builder_get_object(m_builder, id.c_str());
    if (object && GTK_IS_WIDGET(object)) return UIView(GTK_WIDGET(object));
  }
  return m_view.viewWithId(id);
}

GObject* UIViewController::nibObject(const std::string& id) {
  view();
  return m_builder ? gtk_builder_get_object(m_builder, id.c_str()) : nullptr;
}

void UIViewController::setTitle(const std::string& title) {
  m_title = title;
  m_navigationItem.setTitle(title);
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
  if (!child || child.get() == this) return;
  child->m_parent = this;
  m_children.push_back(child);
}

UINavigationController* UIViewController::navigationController() const {
  for (UIViewController* at = m_parent; at; at = at->m_parent)
    if (auto* nav = dynamic_cast<UINavigationController*>(at)) return nav;
  return nullptr;
}

UIWindow* UIViewController::window() const {
  if (m_window) return m_window;
  if (m_parent) return m_parent->window();
  if (m_presenting) return m_presenting->window();
  return nullptr;
}

// The controller's view inside a holder: an input catcher over the window
// or, for a controller that lets touches through, a plain holder, so that
// touches on no subview reach the game.
GtkWidget* UIViewController::windowView() {
  if (m_catcher) return m_catcher;
  if (catchesTouches()) {
    m_catcher = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(m_catcher), FALSE);
    g_signal_connect(m_catcher, "button-press-event", G_CALLBACK(endEditingOnPress), nullptr);
    gtk_widget_set_can_focus(m_catcher, TRUE);
    g_signal_connect(m_catcher, "focus", G_CALLBACK(focusThroughCatcher), nullptr);
    g_signal_connect(m_catcher, "key-press-event", G_CALLBACK(screenKey), this);
  } else {
    m_catcher = gtk_fixed_new();
  }
  g_object_ref_sink(m_catcher);
  gtk_container_add(GTK_CONTAINER(m_catcher), view().widget());
  return m_catcher;
}

void UIViewController::placeView(CGRect frame) {
  UIView v = view();
  v.setFrame(frame);
  if (m_catcher) {
    UIView(m_catcher).setFrame(frame);
    v.setFrame({0, 0, frame.width, frame.height});
  }
  viewDidLayoutSubviews();
}

// A field of the screen that took the focus as it showed (a dialog's name
// field) keeps it: the screen has the keys already.
void UIViewController::takeKeyFocus() {
  for (UIViewController* c = this; c; c = c->m_parent)
    if (c->m_catcher) {
      GtkWidget* top = gtk_widget_get_toplevel(c->m_catcher);
      GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
      if (focus && gtk_widget_is_ancestor(focus, c->m_catcher)) return;
      if (gtk_widget_get_can_focus(c->m_catcher)) gtk_widget_grab_focus(c->m_catcher);
      return;
    }
}

void UIViewController::afterTransition(bool animated, std::function<void()> then) {
  m_lastAnimated = animated;
  auto keep = shared_from_this();
  IUIClock::Callback run = [keep, then = std::move(then)] { then(); };
  if (animated)
    dispatchAfter(kTransitionSeconds, std::move(run));
  else
    dispatchAsync(std::move(run));
}

void UIViewController::attachToWindow(UIWindow* window) {
  m_window = window;
  windowView();
  UIView(window->view()).addSubview(UIView(m_catcher));
  layoutInWindow();
  takeKeyFocus();
  viewWillAppear(false);
  afterTransition(false, [this] { viewDidAppear(false); });
}

void UIViewController::layoutInWindow() {
  UIWindow* w = window();
  if (!w) return;
  CGRect frame = w->frame();
  placeView({0, 0, frame.width, frame.height});
  if (m_presented) m_presented->layoutInWindow();
}

void UIViewController::detachFromWindow() {
  if (m_presented) {
    m_presented->detachFromWindow();
    m_presented->m_presenting = nullptr;
    m_presented.reset();
  }
  viewWillDisappear(false);
  removeFromWindow();
  m_window = nullptr;
  viewDidDisappear(false);
}

void UIViewController::removeFromWindow() {
  if (m_catcher) UIView(m_catcher).removeFromSuperview();
}

void UIViewController::presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                                             std::function<void()> completion) {
  if (!controller || controller->m_presenting || controller->m_window) return;
  UIViewController* top = this;
  while (top->m_presented) top = top->m_presented.get();
  UIWindow* w = window();
  if (!w) {
    g_warning("UIViewController presentViewController: the presenter is on no window");
    return;
  }
  top->m_presented = controller;
  controller->m_presenting = top;
  UIView(w->view()).addSubview(UIView(controller->windowView()));
  w->updateInputPassage();
  controller->layoutInWindow();
  controller->takeKeyFocus();
  controller->viewWillAppear(animated);
  controller->afterTransition(animated, [controller, animated, completion = std::move(completion)] {
    controller->viewDidAppear(animated);
    if (completion) completion();
  });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  std::shared_ptr<UIViewController> target = m_presented;
  if (!target) {
    if (!m_presenting) return;
    target = m_presenting->m_presented;
  }
  if (target->m_presented) {
    target->m_presented->detachFromWindow();
    target->m_presented->m_presenting = nullptr;
    target->m_presented.reset();
  }
  UIViewController* presenter = target->m_presenting;
  target->viewWillDisappear(animated);
  target->removeFromWindow();
  presenter->m_presented.reset();
  target->m_presenting = nullptr;
  if (UIWindow* w = presenter->window()) w->updateInputPassage();
  presenter->takeKeyFocus();
  target->afterTransition(animated, [target, animated, completion = std::move(completion)] {
    target->viewDidDisappear(animated);
    if (completion) completion();
  });
  m_lastAnimated = animated;
}

} // namespace zelo
