/*
 * Builds a grid of emoji buttons from the shared sticker list, followed by a delete key and a send
 * key, and turns clicks into calls of the three public callbacks. Each callback is looked up at
 * click time, so an owner may set or replace it after construction, and an unset one is skipped.
 * The grid is built once in the constructor, while heightThatFits counts the list afresh, so the
 * two agree as long as the list keeps its size.
 */
#include "BXStickerKeyboard.h"

#include "BXStickerDataManager.h"
#include "BXWidgetStyle.h"

#include <string>

namespace zelo {

namespace {

GtkWidget* makeKey(const char* label, const char* name) {
  GtkWidget* button = gtk_button_new_with_label(label);
  gtk_widget_set_name(button, name);
  gtk_widget_set_can_focus(button, FALSE);
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  BXWidgetStyle::apply(button, "padding: 0; min-width: 0; min-height: 0; font-size: 20px;");
  return button;
}

// Click context of one emoji key. It holds the position rather than the emoji, which is read from
// the shared list again at each click.
struct KeyPress {
  BXStickerKeyboard* keyboard;
  size_t index;
};

} // namespace

BXStickerKeyboard::BXStickerKeyboard() {
  m_root = gtk_event_box_new();
  // A new widget has a floating reference; sinking it makes this object an owner, so m_root stays
  // valid until the destructor even if a parent container lets go of it.
  g_object_ref_sink(m_root);
  gtk_widget_set_name(m_root, "stickerKeyboard");
  BXWidgetStyle::apply(m_root, "background-color: #f7f7f7;");
  m_grid = gtk_grid_new();
  gtk_grid_set_row_homogeneous(GTK_GRID(m_grid), TRUE);
  gtk_grid_set_column_homogeneous(GTK_GRID(m_grid), TRUE);
  gtk_container_add(GTK_CONTAINER(m_root), m_grid);
  const auto& emojis = BXStickerDataManager::sharedInstance().allEmojis();
  for (size_t i = 0; i < emojis.size(); ++i) {
    std::string name = "emoji" + std::to_string(i);
    GtkWidget* key = makeKey(emojis[i].image.c_str(), name.c_str());
    auto* press = new KeyPress{this, i};
    // The signal connection owns press: its destroy notifier deletes it when the handler goes away
    // with the button.
    g_signal_connect_data(
        key, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
          auto* p = static_cast<KeyPress*>(data);
          const auto& all = BXStickerDataManager::sharedInstance().allEmojis();
          // The index is checked again because the list is read anew and could be shorter than
          // when the key was made.
          if (p->keyboard->onEmoji && p->index < all.size()) p->keyboard->onEmoji(all[p->index]);
        }),
        press, +[](gpointer data, GClosure*) { delete static_cast<KeyPress*>(data); }, GConnectFlags(0));
    // Keys fill row by row: with 8 columns, index 10 lands in column 2 of row 1.
    gtk_grid_attach(GTK_GRID(m_grid), key, static_cast<int>(i % kColumns), static_cast<int>(i / kColumns), 1, 1);
  }
  int last = static_cast<int>(emojis.size());
  GtkWidget* remove = makeKey("⌫", "delete");
  g_signal_connect(remove, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     auto* keyboard = static_cast<BXStickerKeyboard*>(self);
                     if (keyboard->onDelete) keyboard->onDelete();
                   }),
                   this);
  // Delete takes the next free cell: after 37 emojis that is column 5 of row 4.
  gtk_grid_attach(GTK_GRID(m_grid), remove, last % kColumns, last / kColumns, 1, 1);
  ++last;
  GtkWidget* send = makeKey("发送", "send");
  g_signal_connect(send, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     auto* keyboard = static_cast<BXStickerKeyboard*>(self);
                     if (keyboard->onSend) keyboard->onSend();
                   }),
                   this);
  // Send stretches over the rest of its row: at position 38 it starts in column 6 and spans 2
  // cells; at position 40 it would start a new row and span all 8.
  gtk_grid_attach(GTK_GRID(m_grid), send, last % kColumns, last / kColumns, kColumns - last % kColumns, 1);
  gtk_widget_show_all(m_root);
}

BXStickerKeyboard::~BXStickerKeyboard() {
  // Destroying first takes the widget out of its parent and drops the handlers that point at this
  // object; the unref then gives up the reference taken in the constructor.
  gtk_widget_destroy(m_root);
  g_object_unref(m_root);
}

double BXStickerKeyboard::heightThatFits() const {
  size_t keys = BXStickerDataManager::sharedInstance().allEmojis().size() + 2;
  // Integer division rounded up to whole rows: 37 emojis plus 2 keys give (39 + 7) / 8 = 5 rows,
  // so 200. The wide send key never adds a row.
  return static_cast<double>((keys + kColumns - 1) / kColumns * kKeySize);
}

// Searches the grid's direct children and returns null when no name matches. The grid still owns
// the returned widget.
GtkWidget* BXStickerKeyboard::key(const char* name) const {
  GList* children = gtk_container_get_children(GTK_CONTAINER(m_grid));
  GtkWidget* found = nullptr;
  for (GList* at = children; at; at = at->next) {
    if (std::string(gtk_widget_get_name(GTK_WIDGET(at->data))) == name) found = GTK_WIDGET(at->data);
  }
  // Only the list itself is the caller's to free; the widgets in it are not.
  g_list_free(children);
  return found;
}

} // namespace zelo
