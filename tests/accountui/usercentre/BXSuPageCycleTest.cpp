/*
 * Tests the paging logic apart from any screen: a real cycle and API talk to the fake server,
 * while a recording list stands where the table would be. The cycle fetches through a callback
 * that receives a page number and two continuations, and reports back through the list's virtual
 * methods. The tests then read the list's rows, page, toasts and finish calls to see what a reply
 * changed.
 */
#include "AccountHarness.h"
#include "BXSuPageCycle.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

using test::AccountHarness;

// A list that records what the cycle did to it.
struct RecordingList : BXSuPagedList {
  int page = 0, total = 0;
  JMJson rows = JMJson::array();
  bool footer = false;
  // One pair per finished request: whether it was the first page, then whether to reload. A good
  // first page gives (true, true), a failed next page (false, false).
  std::vector<std::pair<bool, bool>> finishes;
  std::vector<std::string> toasts;
  int currentPage() const override { return page; }
  void setCurrentPage(int p) override { page = p; }
  void setTotalPages(int t) override { total = t; }
  // A reply whose rows are not an array empties the list here, whereas appendRows leaves it as it
  // was.
  void replaceRows(const JMJson& r) override { rows = r.is_array() ? r : JMJson::array(); }
  void appendRows(const JMJson& r) override {
    if (r.is_array())
      for (const auto& row : r) rows.push_back(row);
  }
  void switchFooterOn() override { footer = true; }
  void finishRequest(bool isHeader, bool reload) override { finishes.emplace_back(isHeader, reload); }
  void showToast(const std::string& text) override { toasts.push_back(text); }
};

TEST(BXSuPageCycle, FirstPageNextPageAndAFailedNextPageThatStaysRaised) {
  AccountHarness harness;
  harness.session().setUserName("ann");
  BXSuCentreAPI api(&harness.platform());
  RecordingList list;
  BXSuPageCycle cycle(list, {"c", "lists", "now_page", "total_page", true},
                      [&](int page, auto reply, auto failed) { api.ledger("Sdkhome/getdjqlog", 0, page, reply, failed); });
  // The count runs from the start of the test, not from this call, so successive waits pass 1 and
  // then 2.
  auto settle = [&](size_t finishes) {
    harness.server().clearLog();
    return harness.mainQueue().runUntil([&] { return list.finishes.size() == finishes; }, std::chrono::seconds(10));
  };

  harness.server().reply("Sdkhome/getdjqlog", {{"a", 0}, {"b", "不行"}});
  cycle.firstPage();
  // A refused first page adds no finish to count, so this wait watches the harness instead of the
  // list.
  ASSERT_TRUE(harness.settle());
  EXPECT_EQ(list.toasts, std::vector<std::string>{"不行"});
  EXPECT_TRUE(list.finishes.empty()) << "a refused first page reports no end";
  EXPECT_FALSE(list.footer);

  // The page number comes as text and the total as a number; both must reach the list as integers.
  harness.server().reply("Sdkhome/getdjqlog",
                         {{"a", 1}, {"c", {{"lists", {{{"money", "1"}}}}, {"now_page", "1"}, {"total_page", 3}}}});
  cycle.firstPage();
  ASSERT_TRUE(settle(1));
  EXPECT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.page, 1);
  EXPECT_EQ(list.total, 3);
  EXPECT_TRUE(list.footer);
  EXPECT_EQ(list.finishes.back(), std::make_pair(true, true));

  harness.server().reply("Sdkhome/getdjqlog", {{"a", 0}, {"c", {{"lists", {{{"money", "2"}}}}, {"now_page", 2}}}});
  cycle.nextPage();
  ASSERT_TRUE(settle(2));
  EXPECT_EQ(list.rows.size(), 2u) << "the next page reads no status";
  EXPECT_EQ(list.page, 2);
  EXPECT_EQ(list.finishes.back(), std::make_pair(false, true));

  // A second harness, built with false, makes the request fail. The page goes from 2 to 3 when the
  // request starts and is not put back.
  AccountHarness closed(false);
  closed.session().setUserName("ann");
  BXSuCentreAPI gone(&closed.platform());
  cycle.setFetch([&](int page, auto reply, auto failed) { gone.ledger("Sdkhome/getdjqlog", 0, page, reply, failed); });
  cycle.nextPage();
  ASSERT_TRUE(closed.mainQueue().runUntil([&] { return list.finishes.size() == 3; }, std::chrono::seconds(10)));
  EXPECT_EQ(list.page, 3) << "a failed next page stays raised";
  EXPECT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.finishes.back(), std::make_pair(false, false));
}

TEST(BXSuPageCycle, AReplyAfterTheScreenWentChangesNothing) {
  AccountHarness harness;
  harness.session().setUserName("ann");
  BXSuCentreAPI api(&harness.platform());
  RecordingList list;
  auto cycle = std::make_unique<BXSuPageCycle>(
      list, BXSuPageKeys{nullptr, "lists", "now_page", "total_page", false},
      [&](int page, auto reply, auto failed) { api.bookings("Sdkhome/bookinglist", page, reply, failed); });
  // The cycle is destroyed while its request is under way and the list outlives it. Settling first
  // matters: without it the two empty checks would pass merely because the reply had not arrived.
  harness.server().reply("Sdkhome/bookinglist", {{"lists", {{{"id", 1}}}}, {"now_page", 1}, {"total_page", 1}});
  cycle->firstPage();
  cycle.reset();
  ASSERT_TRUE(harness.settle());
  EXPECT_TRUE(list.finishes.empty());
  EXPECT_TRUE(list.rows.empty());
}

} // namespace
} // namespace zelo
