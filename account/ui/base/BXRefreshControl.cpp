/*
 * Shows a strip 44 high with a spinner and a centred label, as the header or footer of a list. A
 * small state machine drives it: idle, refreshing or no more data. The methods that change the
 * state end by deriving spinner, text and visibility from it, so the widgets hold no state of
 * their own. beginRefreshing() runs the callback, and the loading code has to call one of the end
 * methods before another refresh can start.
 */
#include "BXRefreshControl.h"

#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr double kHeight = 44;
} // namespace

BXRefreshControl::BXRefreshControl(Kind kind, std::function<void()> onRefresh)
    : m_kind(kind), m_onRefresh(std::move(onRefresh)) {
  m_view = UIView::create({0, 0, 0, kHeight});
  // Sinking the floating reference makes the control an owner, so the widget outlives its removal
  // from a parent until the destructor lets go.
  g_object_ref_sink(m_view.widget());
  gtk_widget_set_hexpand(m_view.widget(), TRUE);
  m_spinner = gtk_spinner_new();
  UIView(m_spinner).setFrame({0, 12, 20, 20});
  m_view.addSubview(UIView(m_spinner));
  UILabel label = UILabel::create({0, 0, 0, kHeight});
  label.setFont(UIFont::systemFontOfSize(14));
  label.setTextColor(UIColor::fromHexValue(0x999999));
  label.setTextAlignment(NSTextAlignment::Center);
  m_label = label.widget();
  m_view.addSubview(label);
  // The control spans the table's width; its parts are centred in it.
  g_signal_connect(m_view.widget(), "size-allocate", G_CALLBACK(+[](GtkWidget*, GdkRectangle* area, BXRefreshControl* self) {
                     UIView spinner(self->m_spinner);
                     UIView label(self->m_label);
                     // Comparing first keeps the handler from setting off a new layout on an
                     // unchanged width. Both sides are whole numbers: a width of 301 gives the
                     // centre 150.
                     if (static_cast<int>(label.width()) != area->width) label.setWidth(area->width);
                     if (static_cast<int>(spinner.centerX()) != area->width / 2) spinner.setCenterX(area->width / 2);
                   }),
                   this);
  show();
}

BXRefreshControl::~BXRefreshControl() {
  // The handler carries this as a bare pointer, so it goes before the widget does.
  g_signal_handlers_disconnect_by_data(m_view.widget(), this);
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
  // Runs last, so a callback that finishes at once and calls endRefreshing() leaves the control
  // idle.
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
  // A refresh under way keeps its state; the reset ends just the no-more-data state.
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
