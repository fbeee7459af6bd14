/*
 * Connects the community screens to a loopback account server and lets a test wait for its
 * requests and replies. Waiting drains the platform's main queue until the server's log holds
 * enough matching requests, then settles until none is in flight. Toasts are read from the widget
 * tree.
 */
#include "CommunityFixture.h"

#include "UILabel.h"

#include <gtk/gtk.h>

#include <functional>

namespace zelo::test {

CommunityFixture::CommunityFixture() {
  m_harness.session().setUserName("ann");
  host().setAccount(&m_harness.platform());
}

// The body runs before m_harness is destroyed, so the host drops its pointer while the platform
// still exists.
CommunityFixture::~CommunityFixture() { host().setAccount(nullptr); }

size_t CommunityFixture::requestCount(const std::string& path) {
  size_t count = 0;
  for (const JMJson& entry : server().log()) {
    const std::string& seen = entry["path"].get_ref<const std::string&>();
    // Compares the end of the logged path, so callers leave out whatever prefix the server's
    // address adds.
    if (seen.size() >= path.size() && seen.compare(seen.size() - path.size(), path.size(), path) == 0) ++count;
  }
  return count;
}

bool CommunityFixture::waitForRequests(const std::string& path, size_t count) {
  bool seen = waitUntil([&] {
    m_harness.mainQueue().runPending();
    return requestCount(path) >= count;
  });
  // settle() comes first so that it runs even when the requests never showed up.
  return settle() && seen;
}

// A reply may send the next request (a list's next page), so the wait ends
// only once none is left in flight.
bool CommunityFixture::settle() {
  bool answered = waitUntil([&] {
    m_harness.mainQueue().runPending();
    return m_harness.platform().requestsInFlight() == 0;
  });
  EXPECT_TRUE(answered) << "requests still unanswered";
  advance(0);
  return answered;
}

std::vector<std::string> CommunityFixture::toasts() {
  std::vector<std::string> texts;
  std::function<void(GtkWidget*)> visit = [&](GtkWidget* widget) {
    const char* name = gtk_widget_get_name(widget);
    if (name && std::string(name) == "QZVMessage") {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* it = children; it; it = it->next) {
        if (GTK_IS_LABEL(it->data)) texts.push_back(gtk_label_get_text(GTK_LABEL(it->data)));
      }
      // The list belongs to the caller, the widgets in it do not.
      g_list_free(children);
      return;
    }
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* it = children; it; it = it->next) visit(GTK_WIDGET(it->data));
    g_list_free(children);
  };
  visit(toplevel());
  return texts;
}

} // namespace zelo::test
