#pragma once
// A comment row of the comment list ("BXPingCell"), and with the same rules
// the thread's header ("BXPingTwoHead") and a reply row ("BXPingTwoCell",
// without like button and badge). The record is shared with the screen that
// made the row, so a like shows wherever the record is drawn. Thread: main.
#include "BXPingFill.h"
#include "BXPingModel.h"
#include "UIButton.h"
#include "UIViewController.h"

#include <memory>

namespace zelo {

class BXPingCell : public std::enable_shared_from_this<BXPingCell> {
public:
  enum class Kind { Row, Head, Reply };

  static std::shared_ptr<BXPingCell> load(Kind kind);
  BXPingCell() = default;
  // The row keeps its layout alive while it is taken out of a table.
  ~BXPingCell();
  BXPingCell(const BXPingCell&) = delete;
  BXPingCell& operator=(const BXPingCell&) = delete;

  UIView view() const { return m_view; }
  UIButton goodBtn() const { return m_goodBtn; }
  const std::shared_ptr<BXPingModel>& model() const { return m_model; }
  void setModel(std::shared_ptr<BXPingModel> model);
  void setMyVC(const std::shared_ptr<UIViewController>& myVC) { m_myVC = myVC; }

  void doGoodBtnClick();
  void goToWebVc();

private:
  const BXPingFill::Outlets& outlets() const;

  Kind m_kind = Kind::Row;
  UIView m_view;
  UIButton m_goodBtn;
  std::shared_ptr<BXPingModel> m_model;
  std::weak_ptr<UIViewController> m_myVC;
};

} // namespace zelo
