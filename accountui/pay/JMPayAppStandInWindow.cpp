/*
 * Builds a small window that shows an order and passes one status text to the caller's callback.
 * ask returns at once; the answer comes later from a button or from the window's destruction. Both
 * paths go through one shared Asking, which lets only the first answer through.
 */
#include "JMPayAppStandInWindow.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

// The window's state, allocated in ask and deleted by the window's "destroy" handler; the buttons
// only borrow it.
struct Asking {
  std::function<void(std::string)> done;
  bool answered = false;
  void answer(const std::string& status) {
    if (answered) return;
    // Set before done runs, so a second answer raised from inside the callback is ignored too.
    answered = true;
    done(status);
  }
};

void addAnswer(GtkWidget* box, GtkWidget* window, Asking* asking, const char* title, const char* status) {
  GtkWidget* button = gtk_button_new_with_label(title);
  gtk_widget_set_name(button, status);
  // The button owns its copy of the status, and g_free releases it with the button.
  g_object_set_data_full(G_OBJECT(button), "status", g_strdup(status), g_free);
  g_object_set_data(G_OBJECT(button), "asking", asking);
  g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkWidget* tapped, GtkWidget* owner) {
                     auto* state = static_cast<Asking*>(g_object_get_data(G_OBJECT(tapped), "asking"));
                     // Answers before destroying the window, because the destruction deletes the
                     // state. After "确认支付", done gets "9000"; the destroy handler then offers
                     // "6001", which is dropped, and frees the state.
                     state->answer(static_cast<const char*>(g_object_get_data(G_OBJECT(tapped), "status")));
                     gtk_widget_destroy(owner);
                   }),
                   window);
  gtk_box_pack_start(GTK_BOX(box), button, TRUE, TRUE, 0);
}

} // namespace

void JMPayAppStandInWindow::ask(const std::string& orderText, std::function<void(std::string status)> done) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, "JMPayAppStandInWindow");
  gtk_window_set_title(GTK_WINDOW(window), "支付应用");
  gtk_window_set_default_size(GTK_WINDOW(window), 360, 200);
  auto* asking = new Asking{std::move(done)};
  // Closing the window without an answer cancels; the state goes with it.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, Asking* state) {
                     state->answer("6001");
                     delete state;
                   }),
                   asking);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);
  // Longer texts are cut after 240 bytes and end in an ellipsis. The label copies the text, so the
  // temporary string may go at the end of the statement.
  GtkWidget* order = gtk_label_new(orderText.size() > 240 ? (orderText.substr(0, 240) + "…").c_str() : orderText.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(order), TRUE);
  // Breaks between any two characters, since an order text may be one long run without spaces.
  gtk_label_set_line_wrap_mode(GTK_LABEL(order), PANGO_WRAP_CHAR);
  gtk_label_set_selectable(GTK_LABEL(order), TRUE);
  gtk_box_pack_start(GTK_BOX(box), order, TRUE, TRUE, 0);
  GtkWidget* answers = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  addAnswer(answers, window, asking, "确认支付", "9000");
  addAnswer(answers, window, asking, "取消", "6001");
  addAnswer(answers, window, asking, "支付失败", "4000");
  gtk_box_pack_start(GTK_BOX(box), answers, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(window);
}

} // namespace zelo
