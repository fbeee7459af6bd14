#include "BXRefreshControl.h"

#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr double kHeight = 44;
} // namespace

BXRefreshControl::BXRefreshControl(Kind kind, std::function<void()> onRefresh)
    : m_kind(kind), m_onRefresh(std::move(onRefresh)) {
  // The label fills the control and the spinner sits over its middle, so
  // both follow the table's width in the same allocation that gives it,
  // and the first picture already shows the title whole.
  GtkWidget* overlay = gtk_overlay_new();
  m_view = UIView(overlay);
  m_view.setFrame({0, 0, 0, kHeight});
  g_object_ref_sink(overlay);
  gtk_widget_set_hexpand(overlay, TRUE);
  UILabel label = UILabel::create({0, 0, 0, kHeight});
  label.setFont(UIFont::systemFontOfSize(14));
  label.setTextColor(UIColor::fromHexValue(0x999999));
  label.setTextAlignment(NSTextAlignment::Center);
  m_label = label.widget();
  gtk_container_add(GTK_CONTAINER(overlay), m_label);
  m_spinner = gtk_spinner_new();
  UIView(m_spinner).setFrame({0, 0, 20, 20});
  gtk_widget_set_halign(m_spinner, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(m_spinner, GTK_ALIGN_CENTER);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), m_spinner);
  gtk_widget_show(overlay);
  show();
}

BXRefreshControl::~BXRefreshControl() {
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
}

void BXRefreshControl::setIdentifier(const std::string& id) { gtk_widget_set_name(m_view.widget(), id.c_str()); }

void BXRefreshControl::setNoMoreDataTitle(const std::string& title) {
  m_noMoreTitle = title;
  show();
}

void BXRefreshControl::beginRefreshing() {
  if (m_state != State::Idle) return;
  m_state = State::Refreshing;
  show();
  if (m_onRefresh) m_onRefresh();
}

void BXRefreshControl::endRefreshing() {
  m_state = State::Idle;
  show();
}

void BXRefreshControl::endRefreshingWithNoMoreData() {
  m_state = State::NoMoreData;
  show();
}

void BXRefreshControl::resetNoMoreData() {
  if (m_state == State::NoMoreData) m_state = State::Idle;
  show();
}

std::string BXRefreshControl::text() const { return UILabel(m_label).text(); }

// A header takes room only while it refreshes, as a pulled list shows it.
void BXRefreshControl::show() {
  bool refreshing = m_state == State::Refreshing;
  if (m_kind == Kind::Header) m_view.setHidden(!refreshing);
  UIView(m_spinner).setHidden(!refreshing);
  if (refreshing)
    gtk_spinner_start(GTK_SPINNER(m_spinner));
  else
    gtk_spinner_stop(GTK_SPINNER(m_spinner));
  std::string text;
  if (m_state == State::NoMoreData) text = m_noMoreTitle;
  UILabel(m_label).setText(m_stateTextHidden ? "" : text);
}

} // namespace zelo
