#pragma once
// The account fixture with the login window: opens it with callbacks that
// record what they get.
#include "BXAccountFixture.h"
#include "BXLoginVC.h"

#include <gtk/gtk.h>

namespace zelo::test {

class LoginFixture : public BXAccountFixture {
protected:
  LoginFixture() {
    BXLoginVC::screenshotDir() = harness().dir().path() + "/screenshots";
    m_opener = BXQuickLoginView::opener();
    // The one-tap card asks for a name as it is made.
    server().reply("login/oneRegister", {{"z", 1}, {"b", "bx123456"}});
  }
  ~LoginFixture() override {
    m_login.reset();
    pump();
    BXLoginVC::hooks() = {};
    BXQuickLoginView::opener() = m_opener;
  }

  // Opens the window and lets the panel drop in.
  BXLoginVC& open() {
    m_login = BXLoginVC::loadAlterLoginVCResultSuccess(
        [this](const std::string& time, const std::string& name, const std::string& sign, const std::string& rz) {
          success = {time, name, sign, rz};
        },
        [this](const std::string& message, const JMJson& code) { failures.push_back({message, code}); });
    advance(0.6);
    return *m_login;
  }
  BXLoginVC& login() { return *m_login; }

  using BXAccountFixture::fill;
  using BXAccountFixture::in;
  using BXAccountFixture::tap;
  UIView in(BXLoginPanel& panel, const std::string& id) { return panel.outlet(id); }
  void tap(BXLoginPanel& panel, const std::string& id) { tap(panel.view(), id); }
  void fill(BXLoginPanel& panel, const std::string& id, const std::string& text) { fill(panel.view(), id, text); }

  std::vector<std::string> success;
  std::vector<std::pair<std::string, JMJson>> failures;

private:
  std::shared_ptr<BXLoginVC> m_login;
  std::function<bool(const std::string&)> m_opener;
};

} // namespace zelo::test
