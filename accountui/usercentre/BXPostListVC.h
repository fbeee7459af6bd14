#pragma once
// A paged list of the game's posts (activities or guides): the list cycle on
// the list base with "lists", "now_page" and "total_page" at the top of the
// reply and no status check, an empty-state picture while there are no
// rows, and a row tap that opens the post's "openurl" in the in-SDK web
// page. Thread: main.
#include "BXCommunityAPI.h"
#include "BXRefreshViewController.h"

#include <string>

namespace zelo {

class BXPostListVC : public BXRefreshViewController {
public:
  struct Style {
    std::string cellLayout;
    std::string emptyText;
    bool pullDown = false;
    double rowHeight = 0; // 0: the row layout's own height
  };
  explicit BXPostListVC(Style style) : m_style(std::move(style)) {}
  ~BXPostListVC() override;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void tableViewDidTriggerHeaderRefresh() override;
  void tableViewDidTriggerFooterRefresh() override;

  int numberOfRowsInSection(int) override { return static_cast<int>(dataSource().size()); }
  UIView cellForRow(int section, int row) override;
  double heightForRow(int section, int row) override;
  void didSelectRow(int section, int row) override;

  UIView tempView();

protected:
  virtual void request(BXCommunityAPI& api, long long page, BXCommunityAPI::Reply reply,
                       BXCommunityAPI::Failed failed) = 0;

private:
  void send(long long page, bool isHeader);

  Style m_style;
  UIView m_tempView;
  double m_layoutRowHeight = 0;
};

} // namespace zelo
