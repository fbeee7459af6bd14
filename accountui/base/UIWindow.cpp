#include "UIWindow.h"

#include "BXScreenHost.h"
#include "UIViewController.h"

#include <gtk/gtk.h>

namespace zelo {

std::shared_ptr<UIWindow> UIWindow::create(CGRect frame, double level) {
  return std::shared_ptr<UIWindow>(new UIWindow(frame, level));
}

UIWindow::UIWindow(CGRect frame, double level) : m_frame(frame), m_level(level) {
  m_view = UIView::create({0, 0, frame.width, frame.height});
  m_container = m_view.widget();
  g_object_ref_sink(m_container);
  gtk_widget_set_halign(m_container, GTK_ALIGN_START);
  gtk_widget_set_valign(m_container, GTK_ALIGN_START);
  placeContainer();
}

UIWindow::~UIWindow() {
  setHidden(true);
  if (m_root) m_root->detachFromWindow();
  m_root.reset();
  gtk_widget_destroy(m_container);
  g_object_unref(m_container);
}

void UIWindow::placeContainer() {
  gtk_widget_set_margin_start(m_container, static_cast<int>(m_frame.x));
  gtk_widget_set_margin_top(m_container, static_cast<int>(m_frame.y));
  m_view.setFrame({0, 0, m_frame.width, m_frame.height});
  if (m_root) m_root->layoutInWindow();
}

void UIWindow::setFrame(CGRect frame) {
  m_frame = frame;
  placeContainer();
}

void UIWindow::hostResized() {
  BXScreenHost& host = BXScreenHost::shared();
  if (m_followsHost) setFrame({0, 0, static_cast<double>(host.width()), static_cast<double>(host.height())});
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  if (m_root == controller) return;
  if (m_root) m_root->detachFromWindow();
  m_root = std::move(controller);
  if (m_root) m_root->attachToWindow(this);
  updateInputPassage();
}

UIViewController* UIWindow::topViewController() const {
  UIViewController* top = m_root.get();
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

// The key window takes the keyboard from the game under it: a root
// controller attached while the window was hidden could not.
void UIWindow::makeKeyAndVisible() {
  setHidden(false);
  if (UIViewController* top = topViewController(); top && !m_hidden) top->takeKeyFocus();
}

void UIWindow::setHidden(bool hidden) {
  BXScreenHost& host = BXScreenHost::shared();
  if (hidden == m_hidden) return;
  m_hidden = hidden;
  if (hidden) {
    if (GtkWidget* parent = gtk_widget_get_parent(m_container))
      gtk_container_remove(GTK_CONTAINER(parent), m_container);
    host.removeWindow(this);
    return;
  }
  if (!host.overlay()) return;
  gtk_overlay_add_overlay(host.overlay(), m_container);
  updateInputPassage();
  gtk_widget_show_all(m_container);
  host.addWindow(this);
}

// A pass-through overlay child hands input only to its own child windows,
// not to those nested deeper (a scrolled list's rows), so the window passes
// input through only while its top controller lets it; one that catches
// covers the whole window anyway.
void UIWindow::updateInputPassage() {
  BXScreenHost& host = BXScreenHost::shared();
  if (m_hidden || !host.overlay() || gtk_widget_get_parent(m_container) != GTK_WIDGET(host.overlay())) return;
  UIViewController* top = topViewController();
  gtk_overlay_set_overlay_pass_through(host.overlay(), m_container, !top || !top->catchesTouches());
}

void UIWindow::setWindowLevel(double level) {
  m_level = level;
  if (!m_hidden) BXScreenHost::shared().restack();
}

} // namespace zelo
