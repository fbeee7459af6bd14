#pragma once
// The screen fixture with the account platform on the loopback account
// server (tests/account/FakeAccountServer), set as the screens' platform;
// its replies are drained with the screens' events. A test program using it
// adds FakeAccountServer.cpp and AccountHarness.cpp to its sources (see
// MorixScreenTest.cmake).
#include "AccountHarness.h"
#include "BXScreenFixture.h"
#include "UILabel.h"
#include "UITextField.h"

#include <gtk/gtk.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelo::test {

class BXAccountFixture : public BXScreenFixture {
protected:
  BXAccountFixture() {
    host().setAccount(&m_harness.platform());
    m_drain = g_timeout_add(2, +[](gpointer queue) -> gboolean {
      static_cast<JMMainQueue*>(queue)->runPending();
      return G_SOURCE_CONTINUE;
    }, &m_harness.mainQueue());
  }
  ~BXAccountFixture() override {
    pump();
    g_source_remove(m_drain);
    host().setAccount(nullptr);
  }

  FakeAccountServer& server() { return m_harness.server(); }
  ShareVale& session() { return m_harness.session(); }
  AccountHarness& harness() { return m_harness; }

  // A widget by id inside a view (a card, a panel, a cell).
  UIView in(UIView scope, const std::string& id) { return scope.viewWithId(id); }
  void tap(UIView scope, const std::string& id) {
    UIView button = in(scope, id);
    ASSERT_TRUE(button && GTK_IS_BUTTON(button.widget())) << id;
    gtk_button_clicked(GTK_BUTTON(button.widget()));
    pump();
  }
  void fill(UIView scope, const std::string& id, const std::string& text) {
    UIView field = in(scope, id);
    ASSERT_TRUE(field && GTK_IS_ENTRY(field.widget())) << id;
    UITextField(field.widget()).setText(text);
  }
  // The texts of the toasts now shown on the view.
  std::vector<std::string> toasts(UIView parent) {
    std::vector<std::string> texts;
    GList* children = gtk_container_get_children(GTK_CONTAINER(parent.widget()));
    for (GList* it = children; it; it = it->next)
      if (g_strcmp0(gtk_widget_get_name(GTK_WIDGET(it->data)), "QZVMessage") == 0)
        texts.push_back(UILabel(UIView(GTK_WIDGET(it->data)).viewWithId("message").widget()).text());
    g_list_free(children);
    return texts;
  }
  // Whether the server saw a request on the path (relative to the base).
  bool requested(const std::string& path) { return !server().lastRequest(path).is_null(); }
  bool waitForRequest(const std::string& path) {
    return waitUntil([&] { return requested(path); });
  }
  // The parameters of the last request on the path.
  JMJson sent(const std::string& path) { return server().lastRequest(path)["params"]; }
  // How many requests on the path the server received.
  size_t requestCount(const std::string& path) {
    size_t count = 0;
    for (const JMJson& entry : server().log())
      count += entry.value("path", "") == "/sdkapicoupon2/" + path && entry.contains("params");
    return count;
  }
  // Adds a key to the bundle's "BX.plist".
  void setBundleSetting(const std::string& key, const std::string& value) {
    std::string path = m_harness.dir().file("BX.plist");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.replace(text.rfind("</dict>"), 7, "<key>" + key + "</key><string>" + value + "</string></dict>");
    std::ofstream(path) << text;
  }

private:
  AccountHarness m_harness;
  unsigned m_drain = 0;
};

} // namespace zelo::test
