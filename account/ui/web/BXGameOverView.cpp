/*
 * Builds a translucent cover of the given size with a white box centred on it, holding a title and
 * a message. The cover swallows the events it gets, and nothing here closes it, so whoever adds it
 * also has to remove it. All the widgets take their look from one style sheet through style().
 */
#include "BXGameOverView.h"

namespace zelo {

namespace {

constexpr int kBox = 300;

const char* const kStyle = ".bx-gameover { background-color: rgba(0,0,0,0.2); }"
                           ".bx-gameover-box { background-color: #ffffff; border-radius: 8px; }"
                           ".bx-gameover-title { color: #000000; font-size: 18px; }"
                           ".bx-gameover-message { color: #ff0000; font-size: 16px; }";

void style(GtkWidget* widget, const char* name) {
  // Parsed once, at the first call, and kept for the life of the process, so that later widgets
  // share it.
  static GtkCssProvider* provider = [] {
    GtkCssProvider* made = gtk_css_provider_new();
    gtk_css_provider_load_from_data(made, kStyle, -1, nullptr);
    return made;
  }();
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  // A provider added to a style context applies to that widget alone and not to its children, so
  // each styled widget has to pass through here itself.
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(context, name);
}

GtkWidget* titleLabel() {
  GtkWidget* title = gtk_label_new(BXGameOverView::kTitle);
  gtk_widget_set_name(title, "titleLabel");
  style(title, "bx-gameover-title");
  // As wide as the box and placed at x 0, so the centred text sits in the middle of the box.
  gtk_widget_set_size_request(title, kBox, -1);
  gtk_label_set_xalign(GTK_LABEL(title), 0.5);
  return title;
}

GtkWidget* messageLabel() {
  GtkWidget* message = gtk_label_new(BXGameOverView::kMessage);
  gtk_widget_set_name(message, "messageLabel");
  style(message, "bx-gameover-message");
  gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(message), PANGO_WRAP_CHAR);
  gtk_label_set_justify(GTK_LABEL(message), GTK_JUSTIFY_CENTER);
  // A wrapping label otherwise asks for a natural width that follows its text. One character keeps
  // that small, and the size request below decides the width at which the text wraps.
  gtk_label_set_max_width_chars(GTK_LABEL(message), 1);
  gtk_widget_set_size_request(message, 250, 100);
  return message;
}

} // namespace

GtkWidget* BXGameOverView::initWithFrame(int width, int height) {
  GtkWidget* cover = gtk_event_box_new();
  gtk_widget_set_name(cover, "BXGameOverView");
  style(cover, "bx-gameover");
  gtk_widget_set_size_request(cover, width, height);
  // GDK delivers only the event kinds in a widget's mask; without this some would not reach the
  // handler below.
  gtk_widget_add_events(cover, GDK_ALL_EVENTS_MASK);
  // Every touch ends here: the game underneath gets none.
  g_signal_connect(cover, "event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }), nullptr);

  GtkWidget* box = gtk_fixed_new();
  gtk_widget_set_name(box, "box");
  style(box, "bx-gameover-box");
  gtk_widget_set_size_request(box, kBox, kBox);
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  gtk_fixed_put(GTK_FIXED(box), titleLabel(), 0, 15);
  // The message is 250 wide in a box of 300, so x 25 leaves equal margins of 25.
  gtk_fixed_put(GTK_FIXED(box), messageLabel(), 25, 100);
  gtk_container_add(GTK_CONTAINER(cover), box);
  gtk_widget_show_all(cover);
  // The new widget is returned with its floating reference, which the container it is added to
  // takes over.
  return cover;
}

} // namespace zelo
