#pragma once
// The native alert queue: texts are shown one at a time in an alert with
// the title "alert" and one button "OK"; texts that arrive while an alert
// is on screen wait in posting order. The texts shown are also kept, so
// tests and the program can read what the engine reported. Every text is
// also written to standard error as it arrives, "[alert] " first, in a
// window as headless, but for a script error's repeat (counted, told once)
// and a log line the log has just written (neither told nor counted). A
// script error's repeat gets no alert of its own: one still waiting or on
// screen shows how often it came, one already dismissed is not shown again.
//
// Thread: main.
#include "INativeViews.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace zelo {

class ZeloAlert {
public:
  enum class Kind { kTold, kRepeat, kLogLine };

  explicit ZeloAlert(INativeViews* views) : m_views(views) {}
  void setViews(INativeViews* views) { m_views = views; }
  void alert(const std::string& text, Kind kind = Kind::kTold);
  // The alerts the game raised (its own and its script errors, repeats
  // included), the log's lines left out.
  size_t raised() const { return m_raised; }
  // Forgets the queued texts (the engine reloads); an alert on screen stays
  // until dismissed.
  void reset();
  std::vector<std::string> shown() const { return m_shown; }
  size_t queued() const { return m_vSaveInfo.size(); }

private:
  struct Waiting {
    std::string text;
    uint64_t count = 1;
  };
  void showAlert();
  static std::string counted(const Waiting& alert);
  // True when the repeat was taken by an alert of the same text.
  bool foldRepeat(const std::string& text);

  INativeViews* m_views;
  std::deque<Waiting> m_vSaveInfo;
  // The texts queued since the last reset, so a repeat finds its alert.
  std::unordered_set<std::string> m_queuedTexts;
  bool m_tooMuchTold = false;
  std::vector<std::string> m_shown;
  bool m_bShow = false;
  Waiting m_onScreen; // while m_bShow
  size_t m_raised = 0;
  // Bumped by reset, so a dismissal of an alert from before it does not
  // end the showing of a newer one.
  unsigned m_generation = 0;
};

} // namespace zelo
