/*
 * Runs the requests of a paged list and writes the results back through BXSuPagedList. Each
 * request leaves through m_fetch with a success and a failure callback that hold only a weak
 * token. A reply is unwrapped by holder, read by the configured keys, and turned into rows,
 * counters and a closing finishRequest.
 */
#include "BXSuPageCycle.h"

#include "BXSuText.h"
#include "JMLooseRead.h"

namespace zelo {

BXSuPageCycle::BXSuPageCycle(BXSuPagedList& list, BXSuPageKeys keys, Fetch fetch)
    : m_list(list), m_keys(keys), m_fetch(std::move(fetch)), m_self(std::make_shared<BXSuPageCycle*>(this)) {}

// The pointer inside the token is cleared too, so a callback that has the token locked at that
// moment finds null; that is why the callbacks test both.
BXSuPageCycle::~BXSuPageCycle() { *m_self = nullptr; }

JMJson BXSuPageCycle::holder(const JMJson& reply) const {
  return m_keys.container ? JMLooseRead::field(reply, m_keys.container) : reply;
}

void BXSuPageCycle::firstPage() {
  std::weak_ptr<BXSuPageCycle*> self = m_self;
  m_fetch(
      1,
      [self](const JMJson& reply) {
        if (auto alive = self.lock(); alive && *alive) (*alive)->onFirstPage(reply);
      },
      [self] {
        if (auto alive = self.lock(); alive && *alive) (*alive)->m_list.finishRequest(true, false);
      });
}

void BXSuPageCycle::nextPage() {
  int page = m_list.currentPage() + 1;
  // After page 2 the counter reads 3 while page 3 is on its way, until the reply's own number
  // replaces it.
  m_list.setCurrentPage(page);
  std::weak_ptr<BXSuPageCycle*> self = m_self;
  m_fetch(
      page,
      [self](const JMJson& reply) {
        if (auto alive = self.lock(); alive && *alive) (*alive)->onNextPage(reply);
      },
      [self] {
        if (auto alive = self.lock(); alive && *alive) (*alive)->m_list.finishRequest(false, false);
      });
}

void BXSuPageCycle::onFirstPage(const JMJson& reply) {
  // A refusal leaves before the rows and counters are touched, so the old list stays.
  if (m_keys.checkFirstPage && JMLooseRead::integer(JMLooseRead::field(reply, "a")) != 1) {
    m_list.showToast(BXSuText::of(reply, "b"));
    return;
  }
  JMJson from = holder(reply);
  m_list.replaceRows(JMLooseRead::field(from, m_keys.list));
  m_list.setCurrentPage(static_cast<int>(JMLooseRead::integer(JMLooseRead::field(from, m_keys.nowPage))));
  m_list.setTotalPages(static_cast<int>(JMLooseRead::integer(JMLooseRead::field(from, m_keys.totalPage))));
  m_list.switchFooterOn();
  m_list.finishRequest(true, true);
}

void BXSuPageCycle::onNextPage(const JMJson& reply) {
  JMJson from = holder(reply);
  // Rows are added to the existing ones, and the page total stays as the first page set it.
  m_list.appendRows(JMLooseRead::field(from, m_keys.list));
  m_list.setCurrentPage(static_cast<int>(JMLooseRead::integer(JMLooseRead::field(from, m_keys.nowPage))));
  m_list.finishRequest(false, true);
}

} // namespace zelo
