#pragma once
// A plain table: rows of cells in a vertical scroller (no separators, no
// scroll indicator), with an optional pull-down header and load-more footer
// (BXRefreshControl) and a footer view under the rows. Rows come from the
// data source on reloadData; a tap on a row tells the data source.
//
// Thread: main.
#include "BXRefreshControl.h"
#include "UIView.h"

#include <memory>
#include <utility>

typedef struct _GtkGesture GtkGesture;

namespace zelo {

class UITableViewDataSource {
public:
  virtual ~UITableViewDataSource() = default;
  virtual int numberOfSectionsInTableView() { return 1; }
  virtual int numberOfRowsInSection(int section) = 0;
  // A new cell for the row; the table sizes it to its width and the row's
  // height, widening a cell drawn narrower (BXLayoutStretch).
  virtual UIView cellForRow(int section, int row) = 0;
  virtual double heightForRow(int, int) { return 44; }
  virtual void didSelectRow(int, int) {}
};

class UITableView {
public:
  explicit UITableView(CGRect frame);
  ~UITableView();
  UITableView(const UITableView&) = delete;
  UITableView& operator=(const UITableView&) = delete;

  // The scroller; add it to a view and give it a frame.
  UIView view() const { return m_view; }
  void setDataSource(UITableViewDataSource* source) { m_source = source; }
  void reloadData();
  int numberOfRows() const { return static_cast<int>(m_cells.size()); }
  // The cell shown for the row in reading order (sections one after
  // another); empty when out of range.
  UIView cellAtRow(int index) const;
  // As a tap on the row.
  void selectRow(int index);

  // Replaces or (with null) removes the header or footer control.
  void setHeader(std::unique_ptr<BXRefreshControl> header);
  void setFooter(std::unique_ptr<BXRefreshControl> footer);
  BXRefreshControl* header() const { return m_header.get(); }
  BXRefreshControl* footer() const { return m_footer.get(); }
  void setTableFooterView(UIView view);
  // Scrolls to the end, as the user does; an automatic footer loads more.
  void scrollToBottom();
  // Pulls the list down past its top, as the user does.
  void pullDown();

  // The pointer went down, then up, at (x, y) of the scroller; a press on
  // a button of a row is the button's alone.
  void pressed(double x, double y, bool onButton = false);
  void tapped(double x, double y);

private:
  void edgeReached(int position);
  UIView m_view;
  GtkWidget* m_column = nullptr;
  GtkWidget* m_list = nullptr;
  GtkWidget* m_headerSlot = nullptr;
  GtkWidget* m_footerSlot = nullptr;
  GtkWidget* m_tableFooterSlot = nullptr;
  UITableViewDataSource* m_source = nullptr;
  std::vector<UIView> m_cells;
  std::vector<std::pair<int, int>> m_paths;
  GtkGesture* m_tap = nullptr;
  std::pair<double, double> m_pressedAt{-1e9, -1e9};
  bool m_pressedOnButton = false;
  std::unique_ptr<BXRefreshControl> m_header;
  std::unique_ptr<BXRefreshControl> m_footer;
};

} // namespace zelo
