#pragma once
// The real-name check after a login (or on a cover in the user centre):
// real name and ID number, a close button unless the check is mandatory,
// links to the anti-addiction details and the box page.
//
// Thread: main.
#include "BXLoginPanel.h"
#include "LoginResult.h"

#include <functional>
#include <optional>

namespace zelo {

class BXLoginRzView : public BXLoginPanel {
public:
  BXLoginRzView();

  // The chain goes on: after a commit, and after a close without a cover.
  std::function<void()> rzBlock;
  std::function<void()> goToDetail;
  std::function<void(const std::string& url)> goToReceive;
  bool isShowCover = false;
  UIView cover;

  void setLoginData(const LoginResult& data);
  const std::optional<LoginResult>& loginData() const { return m_loginData; }
  void doCommit();
  void doClose();
  void showDetail();
  void doReceive();
  bool isOK();
  // Left offset of the commit button: 15 when the check is mandatory.
  double rzBtnLeft() const { return m_commit.x(); }

private:
  void committed(const rzResult& reply);

  UITextField m_nameF;
  UITextField m_codeF;
  UIButton m_closeBtn;
  UIButton m_commit;
  std::optional<LoginResult> m_loginData;
};

} // namespace zelo
