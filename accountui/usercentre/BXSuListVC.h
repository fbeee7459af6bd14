#pragma once
// The user centre's paged list screens on the paged list base: the header
// and footer hooks run the shared page cycle with the screen's request and
// reply keys; rows become the screen's models. Requests go through the
// account platform the screen host was given. Thread: main.
#include "BXRefreshViewController.h"
#include "BXSuCentreAPI.h"
#include "BXSuPageCycle.h"

#include <any>

namespace zelo {

class BXSuListVC : public BXRefreshViewController, protected BXSuPagedList {
public:
  BXSuListVC(std::string nibName, BXSuPageKeys keys);

  void tableViewDidTriggerHeaderRefresh() override { m_cycle.firstPage(); }
  void tableViewDidTriggerFooterRefresh() override { m_cycle.nextPage(); }
  int numberOfRowsInSection(int) override { return static_cast<int>(dataSource().size()); }

protected:
  BXSuCentreAPI& api() { return m_api; }
  // The screen's request for a page.
  virtual void fetch(int page, BXSuCentreAPI::Reply reply, BXSuCentreAPI::Unreachable failed) = 0;
  // The models of the reply's rows.
  virtual std::vector<std::any> modelsFrom(const JMJson& rows) = 0;
  // Runs after a first page replaced the rows.
  virtual void firstPageShown() {}

  int currentPage() const override { return page; }
  void setCurrentPage(int value) override { page = value; }
  void setTotalPages(int total) override { totalPage = total; }
  void replaceRows(const JMJson& rows) override;
  void appendRows(const JMJson& rows) override;
  void switchFooterOn() override { setShowRefreshFooter(true); }
  void finishRequest(bool isHeader, bool reload) override { tableViewDidFinishTriggerHeader(isHeader, reload); }
  void showToast(const std::string& text) override;

private:
  BXSuCentreAPI m_api;
  BXSuPageCycle m_cycle;
};

} // namespace zelo
