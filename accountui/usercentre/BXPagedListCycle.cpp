/*
 * Runs the request and reply steps for paged lists. send tags a request with the list's refresh
 * count and hands a current reply to the caller's answered callback, which can pass the page
 * object on to firstPageArrived or nextPageArrived. Stale replies and transport failures both end
 * in failed, so the refresh indicator is closed without touching rows.
 */
#include "BXPagedListCycle.h"

#include "BXScreenHost.h"
#include "JMLooseRead.h"

#include <limits>
#include <unordered_map>

namespace zelo {

namespace {

// Clamps instead of letting the narrowing cast wrap: 3000000000 becomes 2147483647.
int32_t pageNumber(const JMJson& object, const char* key) {
  long long value = JMLooseRead::integer(JMLooseRead::field(object, key));
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The refresh count of each list: a header request starts a new one.
std::unordered_map<const BXRefreshViewController*, unsigned>& generations() {
  static std::unordered_map<const BXRefreshViewController*, unsigned> counts;
  return counts;
}

void append(BXRefreshViewController& list, const JMJson& pageObject, const BXPagedListCycle::ToModel& toModel) {
  JMJson rows = JMLooseRead::field(pageObject, "lists");
  // A page object without a "lists" array adds no rows, so a first page of that kind leaves the
  // list empty.
  if (!rows.is_array()) return;
  for (const JMJson& row : rows) list.dataSource().push_back(toModel(row));
}

} // namespace

void BXPagedListCycle::firstPageArrived(BXRefreshViewController& list, const JMJson& pageObject,
                                        const ToModel& toModel) {
  list.dataSource().clear();
  append(list, pageObject, toModel);
  list.page = pageNumber(pageObject, "now_page");
  list.totalPage = pageNumber(pageObject, "total_page");
  list.setShowRefreshFooter(true);
  list.tableViewDidFinishTriggerHeader(true, true);
}

void BXPagedListCycle::nextPageArrived(BXRefreshViewController& list, const JMJson& pageObject,
                                       const ToModel& toModel) {
  append(list, pageObject, toModel);
  // Overwrites the number the footer hook raised beforehand; totalPage keeps the first page's
  // value.
  list.page = pageNumber(pageObject, "now_page");
  list.tableViewDidFinishTriggerHeader(false, true);
}

void BXPagedListCycle::send(BXRefreshViewController& list, long long page, bool isHeader, const Request& request,
                            Answered answered) {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  BXCommunityAPI api(*account);
  auto weak = list.weakSelf(&list);
  // A footer request shares the current count. If it goes out at count 1 and a header request then
  // makes it 2, its late reply finds 1 against 2 and appends nothing to the new rows.
  unsigned sent = isHeader ? ++generations()[&list] : generations()[&list];
  request(
      api, page,
      [weak, answered, sent, isHeader](const JMJson& reply) {
        auto self = weak.lock();
        if (!self) return;
        // A reply to a request sent before the list was refreshed again
        // (a new order, a new pull) ends its refresh but changes no rows.
        if (generations()[self.get()] != sent) return failed(*self, isHeader);
        answered(*self, reply);
      },
      [weak, isHeader] {
        if (auto self = weak.lock()) failed(*self, isHeader);
      });
}

void BXPagedListCycle::failed(BXRefreshViewController& list, bool isHeader) {
  list.tableViewDidFinishTriggerHeader(isHeader, false);
}

} // namespace zelo
