#pragma once
// The request cycle every paged list of the user centre runs: page 1 from
// the header hook, the page after the last one from the footer hook (raised
// before the request, so a failed next page stays raised), rows and counters
// taken from the reply's keys, and the end reported to the list base. A
// screen that checks the first page's status shows a refusal's message and
// reports nothing. Replies arriving after the screen is gone change nothing.
// Thread: main.
#include "BXSuCentreAPI.h"
#include "BXSuPagedList.h"

#include <memory>

namespace zelo {

struct BXSuPageKeys {
  const char* container; // object holding the keys below ("c"), or null for the reply itself
  const char* list;
  const char* nowPage;
  const char* totalPage;
  bool checkFirstPage; // "a" must be 1 on the first page, else toast "b"
};

class BXSuPageCycle {
public:
  using Fetch = std::function<void(int page, BXSuCentreAPI::Reply, BXSuCentreAPI::Unreachable)>;

  BXSuPageCycle(BXSuPagedList& list, BXSuPageKeys keys, Fetch fetch);
  ~BXSuPageCycle();
  BXSuPageCycle(const BXSuPageCycle&) = delete;
  BXSuPageCycle& operator=(const BXSuPageCycle&) = delete;

  void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
  void firstPage();
  void nextPage();

private:
  void onFirstPage(const JMJson& reply);
  void onNextPage(const JMJson& reply);
  JMJson holder(const JMJson& reply) const;

  BXSuPagedList& m_list;
  BXSuPageKeys m_keys;
  Fetch m_fetch;
  std::shared_ptr<BXSuPageCycle*> m_self;
};

} // namespace zelo
