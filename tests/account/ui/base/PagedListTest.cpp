// The paged list base: header and footer states from the page counters.
#include "BXRefreshViewController.h"
#include "BXScreenFixture.h"

#include <gtk/gtk.h>

namespace zelo::test {
namespace {

using PagedListTest = BXScreenFixture;

// Pages of three rows; replies are given by the test.
class List : public BXRefreshViewController {
public:
  // The header is switched on here, so a list can be pulled as soon as it is presented; the footer
  // only comes with firstPage.
  void viewDidLoad() override {
    BXRefreshViewController::viewDidLoad();
    tableView().view().setFrame({0, 64, 375, 603});
    setShowRefreshHeader(true);
  }
  void tableViewDidTriggerHeaderRefresh() override { ++headerRequests; }
  void tableViewDidTriggerFooterRefresh() override {
    // Only counts and records the request. The footer stays refreshing until the test answers with
    // nextPage.
    page = page + 1;
    requestedPages.push_back(page);
  }
  int numberOfRowsInSection(int) override { return static_cast<int>(dataSource().size()); }
  UIView cellForRow(int, int row) override {
    // The model pointer is dereferenced at once, so each row must hold a std::string, as firstPage
    // and nextPage store.
    UILabel label = UILabel::create({}, *model<std::string>(static_cast<size_t>(row)));
    return label;
  }
  // A good reply to the first page.
  void firstPage(int32_t total, int rows = 3) {
    dataSource().clear();
    for (int i = 0; i < rows; ++i) dataSource().emplace_back("row " + std::to_string(i));
    // The counters are set before the finish because the footer's state follows from them: page 1
    // of 1 or of 0 gives NoMoreData, page 1 of 3 gives Idle.
    page = 1;
    totalPage = total;
    setShowRefreshFooter(true);
    tableViewDidFinishTriggerHeader(true, true);
  }
  // totalPage stays as firstPage set it, so reportedPage alone decides whether the footer goes
  // idle or reports the end.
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

TEST_F(PagedListTest, FooterLoadsPagesUntilTheLast) {
  auto list = std::make_shared<List>();
  present(list);
  list->firstPage(3);
  advance(0);
  EXPECT_EQ(list->tableView().footer()->state(), BXRefreshControl::State::Idle);
  list->tableView().scrollToBottom();
  // firstPage left page at 1, so the trigger asks for 2. nextPage(2) stores the same number, and
  // the next scroll asks for 3, the last page.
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
  // Three rows from firstPage and three from each of the two nextPage calls.
  EXPECT_EQ(list->tableView().numberOfRows(), 9);
}

TEST_F(PagedListTest, ZeroPagesIsNoMoreDataAndReloadFalseKeepsTheRows) {
  auto list = std::make_shared<List>();
  present(list);
  list->firstPage(0);
  advance(0);
  EXPECT_EQ(list->tableView().footer()->state(), BXRefreshControl::State::NoMoreData);

  list->tableView().pullDown();
  EXPECT_EQ(list->headerRequests, 1);
  EXPECT_TRUE(list->isHeaderRefreshing());
  // Emptied so that a reload would show: the table would drop to 0 rows, but with reload false it
  // keeps its 3.
  list->dataSource().clear();
  list->tableViewDidFinishTriggerHeader(true, false);
  advance(0);
  EXPECT_FALSE(list->isHeaderRefreshing()) << "the spinner ends";
  EXPECT_EQ(list->tableView().numberOfRows(), 3) << "rows as they were";
}

TEST_F(PagedListTest, SettingAFlagToItsValueMakesNothingNew) {
  auto list = std::make_shared<List>();
  present(list);
  // The pointer is kept to tell the same control from a newly built one after the flag is set to
  // true again.
  BXRefreshControl* header = list->tableView().header();
  ASSERT_TRUE(header);
  list->setShowRefreshHeader(true);
  EXPECT_EQ(list->tableView().header(), header);
  list->autoTriggerHeaderRefresh();
  EXPECT_EQ(list->headerRequests, 1);
  list->setShowRefreshHeader(false);
  EXPECT_FALSE(list->tableView().header());
  // With the header gone there is nothing to trigger, so the count stays at 1.
  list->autoTriggerHeaderRefresh();
  EXPECT_EQ(list->headerRequests, 1);
  EXPECT_FALSE(list->tableView().footer());
  // Finishes with neither header nor footer present. No expectation follows; the step only has to
  // run through.
  list->tableViewDidFinishTriggerHeader(false, false);
  advance(0);
}

} // namespace
} // namespace zelo::test
