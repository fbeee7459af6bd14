#include "UITableView.h"

#include "BXLayoutStretch.h"

#include <gtk/gtk.h>

#include <cmath>

namespace zelo {

namespace {
GtkWidget* slot(GtkWidget* column) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), box, FALSE, FALSE, 0);
  return box;
}

// Whether the widget an event went to is a button (or lies in one) inside
// the table: its press is the button's, not the row's.
bool onButton(GtkWidget* target, GtkWidget* table) {
  for (GtkWidget* at = target; at && at != table; at = gtk_widget_get_parent(at))
    if (GTK_IS_BUTTON(at)) return true;
  return false;
}

void onPressed(GtkGestureMultiPress* gesture, int, double x, double y, UITableView* self) {
  GtkGestureSingle* single = GTK_GESTURE_SINGLE(gesture);
  const GdkEvent* event = gtk_gesture_get_last_event(GTK_GESTURE(gesture), gtk_gesture_single_get_current_sequence(single));
  GtkWidget* target = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
  self->pressed(x, y, onButton(target, self->view().widget()));
}
void onReleased(GtkGestureMultiPress*, int, double x, double y, UITableView* self) { self->tapped(x, y); }

void emptySlot(GtkWidget* box) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  for (GList* it = children; it; it = it->next) gtk_container_remove(GTK_CONTAINER(box), GTK_WIDGET(it->data));
  g_list_free(children);
}
} // namespace

UITableView::UITableView(CGRect frame) {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  g_object_ref_sink(scroller);
  gtk_style_context_add_class(gtk_widget_get_style_context(scroller), "bx-table");
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller), TRUE);
  m_view = UIView(scroller);
  m_column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  m_headerSlot = slot(m_column);
  // Held so its handlers can be taken off even when an ancestor was
  // destroyed first.
  m_list = gtk_list_box_new();
  g_object_ref_sink(m_list);
  gtk_style_context_add_class(gtk_widget_get_style_context(m_list), "bx-table");
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(m_list), GTK_SELECTION_NONE);
  gtk_box_pack_start(GTK_BOX(m_column), m_list, FALSE, FALSE, 0);
  m_tableFooterSlot = slot(m_column);
  m_footerSlot = slot(m_column);
  gtk_container_add(GTK_CONTAINER(scroller), m_column);
  // A tap on a row is taken on its way down through the scroller: the
  // screens' windows let input through to what lies below except where a
  // widget asks for it, and the list's own window is not always found
  // there, so the scroller asks for presses and finds the row itself.
  gtk_widget_add_events(scroller, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  m_tap = gtk_gesture_multi_press_new(scroller);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(m_tap), GTK_PHASE_CAPTURE);
  g_signal_connect(m_tap, "pressed", G_CALLBACK(onPressed), this);
  g_signal_connect(m_tap, "released", G_CALLBACK(onReleased), this);
  g_signal_connect(scroller, "edge-reached", G_CALLBACK(+[](GtkScrolledWindow*, GtkPositionType pos, UITableView* self) {
                     self->edgeReached(pos);
                   }),
                   this);
  g_signal_connect(scroller, "edge-overshot", G_CALLBACK(+[](GtkScrolledWindow*, GtkPositionType pos, UITableView* self) {
                     if (pos == GTK_POS_TOP) self->pullDown();
                   }),
                   this);
  m_view.setFrame(frame);
  gtk_widget_show_all(scroller);
}

void UITableView::pressed(double x, double y, bool onButton) {
  m_pressedAt = {x, y};
  m_pressedOnButton = onButton;
}

void UITableView::tapped(double x, double y) {
  if (m_pressedOnButton) return;
  // A drag that scrolled the list is no tap.
  constexpr double kSlop = 8;
  if (std::abs(x - m_pressedAt.first) > kSlop || std::abs(y - m_pressedAt.second) > kSlop) return;
  int listX = 0, listY = 0;
  if (!gtk_widget_translate_coordinates(m_view.widget(), m_list, static_cast<int>(x), static_cast<int>(y), &listX, &listY))
    return;
  GtkAllocation list;
  gtk_widget_get_allocation(m_list, &list);
  if (listX < 0 || listX >= list.width) return;
  if (GtkListBoxRow* row = gtk_list_box_get_row_at_y(GTK_LIST_BOX(m_list), listY))
    selectRow(gtk_list_box_row_get_index(row));
}

UITableView::~UITableView() {
  g_object_unref(m_tap);
  g_signal_handlers_disconnect_by_data(m_list, this);
  g_signal_handlers_disconnect_by_data(m_view.widget(), this);
  m_header.reset();
  m_footer.reset();
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
  g_object_unref(m_list);
}

void UITableView::reloadData() {
  emptySlot(m_list);
  m_cells.clear();
  m_paths.clear();
  if (!m_source) return;
  double width = m_view.width();
  int sections = m_source->numberOfSectionsInTableView();
  for (int section = 0; section < sections; ++section) {
    int rows = m_source->numberOfRowsInSection(section);
    for (int row = 0; row < rows; ++row) {
      UIView cell = m_source->cellForRow(section, row);
      if (!cell) cell = UIView::create({});
      // Cells are drawn for a phone's width; wider tables widen them. A
      // cell's own margins stay inside the table's width.
      double margins = gtk_widget_get_margin_start(cell.widget()) + gtk_widget_get_margin_end(cell.widget());
      BXLayoutStretch::setFrame(cell, {0, 0, width - margins, m_source->heightForRow(section, row)});
      gtk_list_box_insert(GTK_LIST_BOX(m_list), cell.widget(), -1);
      // The tap is the table's (see above): the row would take the focus on
      // the same release, from the field of a dialog the tap opened.
      if (GtkWidget* holder = gtk_widget_get_parent(cell.widget()); holder && GTK_IS_LIST_BOX_ROW(holder))
        gtk_widget_set_focus_on_click(holder, FALSE);
      m_cells.push_back(cell);
      m_paths.emplace_back(section, row);
    }
  }
  gtk_widget_show_all(m_list);
}

UIView UITableView::cellAtRow(int index) const {
  if (index < 0 || index >= numberOfRows()) return {};
  return m_cells[static_cast<size_t>(index)];
}

void UITableView::selectRow(int index) {
  if (!m_source || index < 0 || index >= numberOfRows()) return;
  auto [section, row] = m_paths[static_cast<size_t>(index)];
  m_source->didSelectRow(section, row);
}

void UITableView::setHeader(std::unique_ptr<BXRefreshControl> header) {
  emptySlot(m_headerSlot);
  m_header = std::move(header);
  if (m_header) gtk_box_pack_start(GTK_BOX(m_headerSlot), m_header->view().widget(), FALSE, FALSE, 0);
  gtk_widget_show_all(m_headerSlot);
}

void UITableView::setFooter(std::unique_ptr<BXRefreshControl> footer) {
  emptySlot(m_footerSlot);
  m_footer = std::move(footer);
  if (m_footer) gtk_box_pack_start(GTK_BOX(m_footerSlot), m_footer->view().widget(), FALSE, FALSE, 0);
  gtk_widget_show_all(m_footerSlot);
}

void UITableView::setTableFooterView(UIView view) {
  emptySlot(m_tableFooterSlot);
  if (view) gtk_box_pack_start(GTK_BOX(m_tableFooterSlot), view.widget(), FALSE, FALSE, 0);
}

void UITableView::scrollToBottom() {
  GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(m_view.widget()));
  gtk_adjustment_set_value(adjustment, gtk_adjustment_get_upper(adjustment));
  edgeReached(GTK_POS_BOTTOM);
}

void UITableView::pullDown() {
  if (m_header) m_header->beginRefreshing();
}

void UITableView::edgeReached(int position) {
  if (position == GTK_POS_BOTTOM && m_footer && m_footer->kind() == BXRefreshControl::Kind::AutoFooter)
    m_footer->beginRefreshing();
}

} // namespace zelo
