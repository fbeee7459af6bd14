#pragma once
// A gift-pack row: its name, and either its summary, expiry and a claim
// button, or, once claimed, its code, its text and a copy button.
// Thread: main.
#include "BXBusyControls.h"
#include "JMAccountJson.h"
#include "UIButton.h"
#include "UIView.h"

#include <functional>
#include <memory>

namespace zelo {

class BXGiftCell : public std::enable_shared_from_this<BXGiftCell> {
public:
  // Loads the layout "BXGiftCell".
  static std::shared_ptr<BXGiftCell> load();

  UIView view() const { return m_view; }
  UIButton btn() const { return m_btn; }
  void setDic(const JMJson& dic);
  // Runs after a successful claim (the page asks for its list again).
  void setDoRefrsh(std::function<void()> doRefrsh) { m_doRefrsh = std::move(doRefrsh); }
  void doBtnClick();

private:
  bool claimed() const;
  void claim();

  UIView m_view;
  UIButton m_btn;
  JMJson m_dic = JMJson::object();
  std::function<void()> m_doRefrsh;
  BXBusyControls m_busy; // the claim button, busy until its reply
};

} // namespace zelo
