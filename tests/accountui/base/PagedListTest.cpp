// The paged list base: header and footer states from the page counters.
#include "BXRefreshViewController.h"
#include "BXScreenFixture.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using PagedListTest = BXScreenFixture;

// Pages of three rows; replies are given by the test.
class List : public BXRefreshViewController {
public:
  // Only the header is switched on here. The footer waits for the first reply, as the page
  // counters mean nothing before it.
  void viewDidLoad() override {
    BXRefreshViewController::viewDidLoad();
    tableView().view().setFrame({0, 64, 375, 603});
    setShowRefreshHeader(true);
  }
  void tableViewDidTriggerHeaderRefresh() override { ++headerRequests; }
  // The page number goes up before the request, so the number recorded is the page asked for. With
  // page at 1, the first trigger records 2.
  void tableViewDidTriggerFooterRefresh() override {
    page = page + 1;
    requestedPages.push_back(page);
  }
  int numberOfRowsInSection(int) override { return static_cast<int>(dataSource().size()); }
  // The model pointer is used without a check, which holds because the row count is the size of
  // the same data source. Data cleared without a reload leaves the table with rows that no longer
  // have a model.
  UIView cellForRow(int, int row) override {
    UILabel label = UILabel::create({}, *model<std::string>(static_cast<size_t>(row)));
    return label;
  }
  // A good reply to the first page.
  void firstPage(int32_t total, int rows = 3) {
    // Rows, counters and footer are all in place before the finish call, since the footer's state
    // is worked out from page and totalPage. Page 1 of 3 leaves it idle, while page 1 of 1 or of 0
    // means no more data.
    dataSource().clear();
    for (int i = 0; i < rows; ++i) dataSource().emplace_back("row " + std::to_string(i));
    page = 1;
    totalPage = total;
    setShowRefreshFooter(true);
    // The first argument says whether the header's load or the footer's has ended, the second
    // whether to reload the rows.
    tableViewDidFinishTriggerHeader(true, true);
  }
  // Rows are added to those already there, and the page is set to the one the reply names,
  // whatever the trigger had counted.
  void nextPage(int32_t reportedPage) {
    for (int i = 0; i < 3; ++i) dataSource().emplace_back("more " + std::to_string(i));
    page = reportedPage;
    tableViewDidFinishTriggerHeader(false, true);
  }
  int headerRequests = 0;
  std::vector<int32_t> requestedPages;
};

TEST_F(PagedListTest, OnePageOfOneShowsAllLoadedAtOnce) {
  auto list = std::make_shared<List>();
  present(list);
  list->firstPage(1);
  EXPECT_EQ(list->tableView().numberOfRows(), 0) << "the finish waits for the main loop";
  advance(0);
  EXPECT_EQ(list->tableView().numberOfRows(), 3);
  BXRefreshControl* footer = list->tableView().footer();
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->state(), BXRefreshControl::State::NoMoreData);
  EXPECT_EQ(footer->text(), "已全部加载完毕");
  EXPECT_TRUE(find("refresh_footer"));
  list->tableView().scrollToBottom();
  EXPECT_TRUE(list->requestedPages.empty()) << "the footer does not trigger";
  screenshot("BXRefreshViewController");
}

// Three pages of three rows: the first reply leaves the footer idle, scrolling asks for page 2,
// whose reply leaves it idle again, and scrolling asks for page 3, whose reply ends the list at 9
// rows.
TEST_F(PagedListTest, FooterLoadsPagesUntilTheLast) {
  auto list = std::make_shared<List>();
  present(list);
  list->firstPage(3);
  advance(0);
  EXPECT_EQ(list->tableView().footer()->state(), BXRefreshControl::State::Idle);
  list->tableView().scrollToBottom();
  EXPECT_EQ(list->requestedPages, (std::vector<int32_t>{2}));
  EXPECT_TRUE(list->isFooterRefreshing());
  list->nextPage(2);
  advance(0);
  EXPECT_FALSE(list->isFooterRefreshing());
  list->tableView().scrollToBottom();
  list->nextPage(3);
  advance(0);
  EXPECT_EQ(list->requestedPages, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(list->tableView().footer()->state(), BXRefreshControl::State::NoMoreData);
  EXPECT_EQ(list->tableView().numberOfRows(), 9);
}

// With no pages in total the current page, 1, is already past the end, so the footer must compare
// by order and not only for equality.
TEST_F(PagedListTest, ZeroPagesIsNoMoreDataAndReloadFalseKeepsTheRows) {
  auto list = std::make_shared<List>();
  present(list);
  list->firstPage(0);
  advance(0);
  EXPECT_EQ(list->tableView().footer()->state(), BXRefreshControl::State::NoMoreData);

  list->tableView().pullDown();
  EXPECT_EQ(list->headerRequests, 1);
  EXPECT_TRUE(list->isHeaderRefreshing());
  // The data is emptied but no reload is asked for, so the table goes on showing its three rows
  // while the header's spinner still ends.
  list->dataSource().clear();
  list->tableViewDidFinishTriggerHeader(true, false);
  advance(0);
  EXPECT_FALSE(list->isHeaderRefreshing()) << "the spinner ends";
  EXPECT_EQ(list->tableView().numberOfRows(), 3) << "rows as they were";
}

TEST_F(PagedListTest, SettingAFlagToItsValueMakesNothingNew) {
  auto list = std::make_shared<List>();
  present(list);
  BXRefreshControl* header = list->tableView().header();
  ASSERT_TRUE(header);
  // The same pointer afterwards shows that the header was kept; a new one would lose its state in
  // the middle of a refresh.
  list->setShowRefreshHeader(true);
  EXPECT_EQ(list->tableView().header(), header);
  list->autoTriggerHeaderRefresh();
  EXPECT_EQ(list->headerRequests, 1);
  list->setShowRefreshHeader(false);
  EXPECT_FALSE(list->tableView().header());
  // Without a header there is nothing to trigger, so the count of requests stays at one.
  list->autoTriggerHeaderRefresh();
  EXPECT_EQ(list->headerRequests, 1);
  EXPECT_FALSE(list->tableView().footer());
  // Ending a footer's load with no footer in place must do no harm. The finish is posted to the
  // main loop, so the advance is needed to run it.
  list->tableViewDidFinishTriggerHeader(false, false);
  advance(0);
}

// A list as wide as the program's window, with cells drawn for a phone:
// a card with margins and a badge at the right.
class WideList : public List {
public:
  // The list's own set-up runs first and gives the table a phone's width; the wider frame has to
  // come after it to take effect.
  void viewDidLoad() override {
    List::viewDidLoad();
    tableView().view().setFrame({0, 64, 960, 576});
  }
  // The card leaves 16 points on each side of a 375 point cell (16 + 343 + 16). The row number in
  // the names lets the test find each row's own parts.
  UIView cellForRow(int, int row) override {
    UIView cell = UIView::create({0, 0, 375, 60});
    UIView card = UIView::create({16, 4, 343, 52});
    gtk_widget_set_name(card.widget(), ("card" + std::to_string(row)).c_str());
    cell.addSubview(card);
    UILabel badge = UILabel::create({300, 10, 40, 20}, "new");
    gtk_widget_set_name(badge.widget(), ("badge" + std::to_string(row)).c_str());
    card.addSubview(badge);
    return cell;
  }
};

class WidePagedListTest : public BXScreenFixture {
protected:
  // The table's 576 points under a top of 64 fill this window's height of 640.
  WidePagedListTest() : BXScreenFixture(960, 640) {}
};

// The footer's title is whole and centred in the first picture of the
// list, and the cells drawn for a phone span the table with the margins
// they were drawn with, their right-hand parts at the right.
TEST_F(WidePagedListTest, FooterAndCellsFollowTheTablesWidthOnTheirFirstPicture) {
  auto list = std::make_shared<WideList>();
  present(list);
  list->firstPage(1);
  advance(0);
  ASSERT_EQ(list->tableView().numberOfRows(), 3);
  UIView footer = find("refresh_footer");
  ASSERT_TRUE(footer);
  // The footer's label is looked for by type among the children. The list from GTK must be freed
  // by the caller, but the widgets in it are only borrowed.
  GtkWidget* title = nullptr;
  GList* parts = gtk_container_get_children(GTK_CONTAINER(footer.widget()));
  for (GList* it = parts; it; it = it->next)
    if (GTK_IS_LABEL(it->data)) title = GTK_WIDGET(it->data);
  g_list_free(parts);
  ASSERT_TRUE(title);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(title)), "已全部加载完毕");
  EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(title))));
  // A label as wide as the table lets its centred text sit in the table's middle.
  EXPECT_EQ(gtk_widget_get_allocated_width(title), 960);
  for (int row = 0; row < 3; ++row) {
    UIView card = find("card" + std::to_string(row));
    EXPECT_EQ(card.frame().x, 16);
    EXPECT_EQ(card.frame().width, 960 - 32);
    EXPECT_EQ(gtk_widget_get_allocated_width(card.widget()), 960 - 32);
    // The badge moves by the whole gain in width, 960 - 375 = 585, to x 885. It ends at 925 in a
    // card 928 wide, the same 3 points from the edge as in the phone's cell.
    EXPECT_EQ(find("badge" + std::to_string(row)).frame().x, 300 + 960 - 375);
  }
  screenshot("BXRefreshViewController-wide");
}

} // namespace
} // namespace zelo::test
