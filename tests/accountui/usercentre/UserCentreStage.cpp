/*
 * Sets up the surroundings that the user centre tests share: a fake server, a settings file
 * pointing at it, an account platform with a signed-in player, and hooks that record opened links
 * and web pages instead of showing them. The constructor builds these in order of dependence, and
 * the destructor detaches what refers back to the fixture. The remaining methods let a test wait
 * for requests, search the server's log and read the toasts on screen.
 */
#include "UserCentreStage.h"

#include "BXNavigationController.h"
#include "JMWebLinks.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo::test {

namespace {

// A stand-in page: a plain screen titled with the page's name.
class RecordedPage : public UIViewController {
public:
  explicit RecordedPage(const std::string& name) { navigationItem().setTitle(name); }
};

// Walks the widget tree depth first, so the texts come in tree order. A label counts only if it is
// named message and its direct parent is named QZVMessage, which keeps other labels out.
void collectToasts(GtkWidget* widget, std::vector<std::string>& out) {
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (GTK_IS_LABEL(widget) && g_strcmp0(gtk_widget_get_name(widget), "message") == 0 && parent &&
      g_strcmp0(gtk_widget_get_name(parent), "QZVMessage") == 0)
    out.push_back(gtk_label_get_text(GTK_LABEL(widget)));
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* it = children; it; it = it->next) collectToasts(GTK_WIDGET(it->data), out);
    // Frees the list alone; the children still belong to their container.
    g_list_free(children);
  }
}

} // namespace

UserCentreStage::UserCentreStage() {
  m_server = std::make_unique<FakeAccountServer>();
  std::string table = kTestTable;
  // The table goes into XML, where a raw < would open a tag. It has to contain one: otherwise find
  // gives npos and replace throws std::out_of_range.
  table.replace(table.find('<'), 1, "&lt;");
  m_dir.write("BX.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                          "<key>BEXORA_APPKEY</key><string>key-1</string>"
                          "<key>BEXORA_GAMEID</key><string>g7</string>"
                          "<key>BEXORA_APPID</key><string>a5</string>"
                          "<key>BEXORA_AGENT</key><string>c9</string>"
                          "<key>BEXORA_SERVER</key><string>" + m_server->base() + "</string>"
                          "<key>BEXORA_CODEC_TABLE</key><string>" + table + "</string>"
                          "<key>BEXORA_TASKKEY</key><string>abcdefghijkl</string>"
                          "<key>BEXORA_LINK_HOSTS</key><string>box.example.com, pages.example.com</string>"
                          "<key>BEXORA_CHAT_URL</key><string>https://chat.example.com/webchatbot/h5chat.html?sysNum=1&amp;sourceId=2</string>"
                          "</dict></plist>");
  // The settings file must be written by now, since the platform is handed its directory. The
  // session is reached after this, and the host gets the account once the player is signed in.
  m_platform = std::make_unique<JMAccountPlatform>(host().mainQueue(), m_dir.path(), m_dir.file("data"));
  session().setUserName("ann");
  host().setAccount(m_platform.get());
  JMWebLinks::setOpener([this](const std::string& url) { opened.push_back(url); });
  BXSuWebPageOpener::setMaker([this](const BXSuWebPageOpener::Page& page) {
    pages.push_back(page);
    return std::make_shared<RecordedPage>(page.name);
  });
}

UserCentreStage::~UserCentreStage() {
  // Both hooks capture this fixture and the host holds a plain pointer to the platform. They are
  // cleared here because the members are destroyed right after this body.
  BXSuWebPageOpener::setMaker(nullptr);
  JMWebLinks::setOpener(nullptr);
  host().setAccount(nullptr);
}

bool UserCentreStage::waitForRequest(const std::string& path) {
  // Looks at the last request for the path whatever its age, so one sent before the call can end
  // the wait at once.
  return waitUntil([&] { return !server().lastRequest(path).is_null(); });
}

std::vector<JMJson> UserCentreStage::requests(const std::string& path) {
  std::vector<JMJson> out;
  // Callers pass the short path, and the log holds the full one. An entry without a path reads as
  // empty and is skipped.
  std::string full = "/sdkapicoupon2/" + path;
  for (const JMJson& entry : server().log())
    if (entry.value("path", "") == full) out.push_back(entry);
  return out;
}

bool UserCentreStage::settle() {
  // Waits until no request is in flight. The result is also returned, so a caller may stop with
  // ASSERT_TRUE or carry on after the recorded failure.
  bool answered = waitUntil([&] { return platform().requestsInFlight() == 0; });
  EXPECT_TRUE(answered) << "requests still unanswered";
  return answered;
}

void UserCentreStage::showInNavigation(std::shared_ptr<UIViewController> controller) {
  present(std::make_shared<BXNavigationController>(std::move(controller)));
}

std::vector<std::string> UserCentreStage::toasts() {
  std::vector<std::string> out;
  // Read from the live widgets on every call, so a toast no longer in the window is not reported.
  collectToasts(toplevel(), out);
  return out;
}

} // namespace zelo::test
