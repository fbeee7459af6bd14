#include "BXBusyControls.h"

#include "UIView.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

// GTK drops the focus of a control made insensitive, and keys would then
// reach no screen: the focus goes to the screen that holds it.
void handFocusUp(GtkWidget* widget) {
  if (GtkWidget* parent = gtk_widget_get_parent(widget); parent && gtk_widget_has_focus(widget))
    UIView(parent).endEditing();
}

// One control's busy time; it ends once, at the first release or when the
// last callback holding it goes.
class BusyTime {
public:
  BusyTime(std::weak_ptr<std::set<std::string>> busy, std::string key, GtkWidget* widget)
      : m_busy(std::move(busy)), m_key(std::move(key)) {
    g_weak_ref_init(&m_widget, widget);
    if (widget) {
      handFocusUp(widget);
      gtk_widget_set_sensitive(widget, FALSE);
    }
  }
  ~BusyTime() {
    release();
    g_weak_ref_clear(&m_widget);
  }
  BusyTime(const BusyTime&) = delete;
  BusyTime& operator=(const BusyTime&) = delete;

  void release() {
    if (m_released) return;
    m_released = true;
    if (auto busy = m_busy.lock()) busy->erase(m_key);
    if (GObject* widget = static_cast<GObject*>(g_weak_ref_get(&m_widget))) {
      gtk_widget_set_sensitive(GTK_WIDGET(widget), TRUE);
      g_object_unref(widget);
    }
  }

private:
  std::weak_ptr<std::set<std::string>> m_busy;
  std::string m_key;
  GWeakRef m_widget;
  bool m_released = false;
};

} // namespace

bool BXBusyControls::run(const std::string& key, const std::function<void(Done done)>& send, GtkWidget* widget) {
  if (!m_busy->insert(key).second) return false;
  auto time = std::make_shared<BusyTime>(m_busy, key, widget);
  send([time] { time->release(); });
  return true;
}

} // namespace zelo
