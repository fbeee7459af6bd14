#pragma once
// The payment-result notice: the status of a payment that left the pay
// centre and two buttons, back to the game (doCancel) and to the operator's
// box-app page (doGo). Each hands the error and status its owner set to the
// owner's callback; without a callback a button does nothing. Thread: main.
#include "JMPayError.h"
#include "UILabel.h"
#include "UIView.h"

#include <functional>
#include <optional>
#include <string>

namespace zelo {

class BXPayNoticeView {
public:
  using Block = std::function<void(const std::optional<JMPayError>& error, const std::string& status)>;

  // Loaded from "BXPayNoticeView".
  BXPayNoticeView();
  ~BXPayNoticeView();
  BXPayNoticeView(const BXPayNoticeView&) = delete;
  BXPayNoticeView& operator=(const BXPayNoticeView&) = delete;

  UIView view() const { return m_view; }
  UILabel statusL() const { return m_statusL; }

  void doCancel();
  void doGo();

  std::optional<JMPayError> payError;
  std::string payStatus;
  Block goToGameBlock;
  Block goToApplyBlock;

private:
  UIView m_view;
  UILabel m_statusL;
};

} // namespace zelo
