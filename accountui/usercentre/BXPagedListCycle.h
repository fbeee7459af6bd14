#pragma once
// The request cycle every paged list of the welfare tab, the guides tab and
// the comment community runs on its list base: the header hook asks for page
// 1 and replaces the rows, the footer hook raises the page first and asks
// for it, appending. Replies carry "lists", "now_page" and "total_page" in
// one object (the reply itself or its "c"). Thread: main.
#include "BXCommunityAPI.h"
#include "BXRefreshViewController.h"
#include "JMAccountJson.h"

#include <any>
#include <functional>

namespace zelo {

class BXPagedListCycle {
public:
  using ToModel = std::function<std::any(const JMJson& row)>;
  using Request = std::function<void(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
                                     BXCommunityAPI::Failed failed)>;
  using Answered = std::function<void(BXRefreshViewController& list, const JMJson& reply)>;

  // Sends the request for page through the screens' account; answered runs
  // while the list is alive, a transport failure ends the refresh without a
  // reload.
  static void send(BXRefreshViewController& list, long long page, bool isHeader, const Request& request,
                   Answered answered);

  // The rows of "lists" replace the list; page and totalPage from the
  // object; the footer goes on; the end is reported with a reload.
  static void firstPageArrived(BXRefreshViewController& list, const JMJson& pageObject, const ToModel& toModel);
  // The rows are appended and page follows the object.
  static void nextPageArrived(BXRefreshViewController& list, const JMJson& pageObject, const ToModel& toModel);
  // A transport failure: the end is reported without a reload.
  static void failed(BXRefreshViewController& list, bool isHeader);

  static ToModel asIs() {
    return [](const JMJson& row) { return std::any(row); };
  }
};

} // namespace zelo
