#pragma once
// The emoji keyboard of the comment input bar: one key per emoji of the
// shared sticker list, a delete key and a send key. Keys never take the
// keyboard focus, so typing into the bar's text goes on. Thread: main.
#include "BXEmoji.h"

#include <gtk/gtk.h>

#include <functional>

namespace zelo {

class BXStickerKeyboard {
public:
  std::function<void(const BXEmoji&)> onEmoji;
  std::function<void()> onDelete;
  std::function<void()> onSend;

  BXStickerKeyboard();
  ~BXStickerKeyboard();
  BXStickerKeyboard(const BXStickerKeyboard&) = delete;
  BXStickerKeyboard& operator=(const BXStickerKeyboard&) = delete;

  GtkWidget* widget() const { return m_root; }
  double heightThatFits() const;

  // Key widgets by name, for tests: "emoji0".."emoji36", "delete", "send".
  GtkWidget* key(const char* name) const;

private:
  static constexpr int kColumns = 8;
  static constexpr int kKeySize = 40;

  GtkWidget* m_root = nullptr;
  GtkWidget* m_grid = nullptr;
};

} // namespace zelo
