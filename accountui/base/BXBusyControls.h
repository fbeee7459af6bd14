#pragma once
// The rule for every control that claims, sends or pays: it is busy from
// its tap until its request has answered (or failed, or its callbacks were
// dropped), and a tap on a busy control is ignored, however many clicks
// came. A control named with its widget shows as insensitive meanwhile.
// A screen holds one of these for its controls, named by key.
// Thread: main.
#include <functional>
#include <memory>
#include <set>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace zelo {

class BXBusyControls {
public:
  // Ends the control's busy time; later calls, and copies, do nothing. The
  // busy time also ends when the last copy is dropped unrun.
  using Done = std::function<void()>;

  // Runs send(done) unless key is busy; false when the tap was ignored.
  bool run(const std::string& key, const std::function<void(Done done)>& send, GtkWidget* widget = nullptr);
  bool busy(const std::string& key) const { return m_busy->count(key) != 0; }

private:
  std::shared_ptr<std::set<std::string>> m_busy = std::make_shared<std::set<std::string>>();
};

} // namespace zelo
