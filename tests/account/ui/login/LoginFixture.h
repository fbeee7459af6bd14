#pragma once
// The screen fixture with the account platform on the loopback account
// server: its replies are drained with the screens' events.
#include "AccountHarness.h"
#include "BXLoginVC.h"
#include "BXScreenFixture.h"

#include <gtk/gtk.h>

namespace zelo::test {

class LoginFixture : public BXScreenFixture {
protected:
  LoginFixture() {
    host().setAccount(&m_harness.platform());
    m_drain = g_timeout_add(2, +[](gpointer queue) -> gboolean {
      static_cast<JMMainQueue*>(queue)->runPending();
      return G_SOURCE_CONTINUE;
    }, &m_harness.mainQueue());
    BXLoginVC::screenshotDir() = m_harness.dir().path() + "/screenshots";
    // The one-tap card asks for a name as it is made.
    server().reply("login/oneRegister", {{"z", 1}, {"b", "bx123456"}});
  }
  ~LoginFixture() override {
    m_login.reset();
    pump();
    g_source_remove(m_drain);
    BXLoginVC::hooks() = {};
  }

  FakeAccountServer& server() { return m_harness.server(); }
  ShareVale& session() { return m_harness.session(); }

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

  // A widget inside one card or panel.
  UIView in(BXLoginPanel& panel, const std::string& id) { return panel.outlet(id); }
  void tap(BXLoginPanel& panel, const std::string& id) {
    UIView button = in(panel, id);
    ASSERT_TRUE(button) << id;
    gtk_button_clicked(GTK_BUTTON(button.widget()));
    pump();
  }
  void fill(BXLoginPanel& panel, const std::string& id, const std::string& text) {
    UIView field = in(panel, id);
    ASSERT_TRUE(field) << id;
    UITextField(field.widget()).setText(text);
  }
  // The texts of the toasts now on the panel.
  std::vector<std::string> toasts(UIView parent) {
    std::vector<std::string> texts;
    GList* children = gtk_container_get_children(GTK_CONTAINER(parent.widget()));
    for (GList* it = children; it; it = it->next)
      if (g_strcmp0(gtk_widget_get_name(GTK_WIDGET(it->data)), "QZVMessage") == 0)
        texts.push_back(UILabel(UIView(GTK_WIDGET(it->data)).viewWithId("message").widget()).text());
    g_list_free(children);
    return texts;
  }
  bool requested(const std::string& path) { return !server().lastRequest(path).is_null(); }
  bool waitForRequest(const std::string& path) {
    return waitUntil([&] { return requested(path); });
  }

  std::vector<std::string> success;
  std::vector<std::pair<std::string, JMJson>> failures;

private:
  AccountHarness m_harness;
  unsigned m_drain = 0;
  std::shared_ptr<BXLoginVC> m_login;
};

} // namespace zelo::test
