#include "BXPagedTabContainer.h"

#include "BXScreenMetrics.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace zelo {

namespace {

// No home indicator on this system: the strip sits at 85, the tab bar is 49.
constexpr double kStripTop = BXScreenMetrics::kTabStripTop;
constexpr double kBottomBar = BXScreenMetrics::kBottomBarHeight;
constexpr double kStripHeight = 36;

} // namespace

BXPagedTabContainer::BXPagedTabContainer(Style style, std::vector<std::shared_ptr<UIViewController>> pages)
    : m_style(std::move(style)), m_pages(std::move(pages)) {}

void BXPagedTabContainer::build(UIView view) {
  m_view = view;
  makeTopView();
  makeScrollView();
}

UIButton BXPagedTabContainer::button(int index) const {
  return UIButton(m_topView.viewWithTag(10 + index).widget());
}

void BXPagedTabContainer::makeTopView() {
  double width = m_style.stripWidth > 0 ? m_style.stripWidth : m_view.width() - 64;
  m_topView = UIView::create({0, kStripTop, width, kStripHeight});
  m_topView.setCenterX(m_view.width() * 0.5);
  gtk_widget_set_name(m_topView.widget(), "topView");
  m_topView.setBackgroundColor(UIColor::whiteColor());
  m_topView.setLayerBorderWidth(1, UIColor::colorWithHexString("#6137E7"));
  m_topView.setLayerCornerRadius(18);
  m_topView.setClipsToBounds(true);
  double each = width / static_cast<double>(m_style.titles.size());
  for (size_t i = 0; i < m_style.titles.size(); ++i) {
    UIButton button = UIButton::create({each * static_cast<double>(i), 0, each, kStripHeight}, m_style.titles[i]);
    button.setTag(10 + static_cast<int>(i));
    gtk_widget_set_name(button.widget(), ("tab" + std::to_string(i)).c_str());
    button.setFont(UIFont::systemFontOfSize(14));
    button.setTitleColor(UIColor::colorWithHexString("#333333"), UIControlState::Normal);
    button.setTitleColor(UIColor::whiteColor(), UIControlState::Selected);
    button.setBackgroundColor(UIColor::whiteColor(), UIControlState::Normal);
    button.setBackgroundColor(UIColor::colorWithHexString("#6137E7"), UIControlState::Selected);
    button.addTarget([this, button] { doBtnClick(button); });
    m_topView.addSubview(button);
    if (i == 0) {
      button.setSelected(true);
      m_nowBtn = button;
    }
  }
  m_view.addSubview(m_topView);
}

void BXPagedTabContainer::makeScrollView() {
  double top = m_topView.bottom() + 21;
  double width = m_view.width();
  // A port of the page's size over the strip of pages: it has a window of
  // its own, so the swipe sees the pointer over every page, and unlike a
  // plain view it does not grow to the strip, which would widen the screen
  // to every page side by side.
  GtkWidget* port = gtk_layout_new(nullptr, nullptr);
  gtk_widget_show(port);
  m_scrollView = UIView(port);
  m_scrollView.setFrame({0, top, width, std::max(0.0, m_view.height() - top - kBottomBar)});
  gtk_widget_set_name(port, "scrollView");
  m_content = UIView::create({0, 0, width * static_cast<double>(m_pages.size()), m_scrollView.height()});
  gtk_layout_put(GTK_LAYOUT(port), m_content.widget(), 0, 0);
  m_view.addSubview(m_scrollView);
  hookSwipe();
  scrollViewDidEndScrollingAnimation();
}

void BXPagedTabContainer::setContentOffsetX(double x) {
  m_offsetX = x;
  m_content.setX(-x);
  gtk_layout_move(GTK_LAYOUT(m_scrollView.widget()), m_content.widget(), static_cast<int>(std::lround(-x)), 0);
}

void BXPagedTabContainer::doBtnClick(UIButton button) {
  if (button == m_nowBtn) return;
  button.setSelected(true);
  m_nowBtn.setSelected(false);
  m_nowBtn = button;
  // The move is not animated here; the page loads where the animation would
  // have ended.
  setContentOffsetX(m_scrollView.width() * (button.tag() - 10));
  scrollViewDidEndScrollingAnimation();
}

void BXPagedTabContainer::scrollViewDidEndScrollingAnimation() {
  double width = m_scrollView.width();
  if (width <= 0) return;
  auto page = static_cast<size_t>(m_offsetX / width);
  if (page >= m_pages.size() || !m_pages[page]) return;
  // A page reached again shows again: one whose list failed asks again.
  if (m_pages[page]->isViewLoaded()) return m_pages[page]->viewDidAppear(false);
  UIView view = m_pages[page]->view();
  view.setFrame({m_offsetX, 0, width, m_scrollView.height()});
  m_content.addSubview(view);
  m_pages[page]->viewDidLayoutSubviews();
}

void BXPagedTabContainer::scrollViewDidEndDecelerating() {
  scrollViewDidEndScrollingAnimation();
  double width = m_scrollView.width();
  if (width <= 0) return;
  doBtnClick(button(static_cast<int>(m_offsetX / width)));
}

void BXPagedTabContainer::swipeTo(double offsetX) {
  double width = m_scrollView.width();
  if (width <= 0 || m_pages.empty()) return;
  double last = width * static_cast<double>(m_pages.size() - 1);
  setContentOffsetX(std::round(std::clamp(offsetX, 0.0, last) / width) * width);
  scrollViewDidEndDecelerating();
}

void BXPagedTabContainer::hookSwipe() {
  // The drag needs the pointer's presses and moves over the pages.
  gtk_widget_add_events(m_scrollView.widget(),
                        GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_MOTION_MASK);
  GtkGesture* drag = gtk_gesture_drag_new(m_scrollView.widget());
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(drag), GTK_PHASE_CAPTURE);
  g_object_set_data_full(G_OBJECT(m_scrollView.widget()), "bx-swipe", drag, g_object_unref);
  g_signal_connect(drag, "drag-begin", G_CALLBACK(+[](GtkGestureDrag*, double, double, gpointer self) {
                     auto* container = static_cast<BXPagedTabContainer*>(self);
                     container->m_dragStartX = container->m_offsetX;
                   }),
                   this);
  g_signal_connect(drag, "drag-update", G_CALLBACK(+[](GtkGestureDrag*, double dx, double, gpointer self) {
                     auto* container = static_cast<BXPagedTabContainer*>(self);
                     container->setContentOffsetX(container->m_dragStartX - dx);
                   }),
                   this);
  g_signal_connect(drag, "drag-end", G_CALLBACK(+[](GtkGestureDrag*, double dx, double, gpointer self) {
                     auto* container = static_cast<BXPagedTabContainer*>(self);
                     // A flick of a fifth of the page turns it.
                     double width = container->m_scrollView.width();
                     double turn = std::abs(dx) > width / 5 ? (dx < 0 ? width : -width) : 0;
                     container->swipeTo(container->m_dragStartX + turn);
                   }),
                   this);
}

} // namespace zelo
