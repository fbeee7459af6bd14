/*
 * Wraps a GtkEntry, with no state kept outside the widget: the change callback is stored on the
 * entry itself, so any UITextField handle to that entry reaches the same one. Entries made by
 * create and entries from a layout file both pass through adopt, which sets up their look. Calls
 * that need an entry do nothing, or return an empty or false value, when the widget is missing or
 * of another type.
 */
#include "UITextField.h"

#include "BXScreenHost.h"
#include "BXViewProps.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr const char* kChangeKey = "bx-on-change";
} // namespace

void UITextField::adopt(UITextField field) {
  if (!field.widget() || !GTK_IS_ENTRY(field.widget())) return;
  BXScreenHost::shared().installStyle();
  gtk_style_context_add_class(gtk_widget_get_style_context(field.widget()), "bx-field");
  gtk_entry_set_has_frame(GTK_ENTRY(field.widget()), FALSE);
  // A size request can only raise a widget's minimum size, so the entry's own minimum is cut to
  // one character to let narrow frames hold.
  gtk_entry_set_width_chars(GTK_ENTRY(field.widget()), 1);
  // Creating the props hooks up the drawing of background and border.
  BXViewProps::of(field.widget());
}

UITextField UITextField::create(CGRect frame, const std::string& placeholder) {
  UITextField field(gtk_entry_new());
  adopt(field);
  field.setPlaceholder(placeholder);
  field.setFrame(frame);
  gtk_widget_show(field.widget());
  return field;
}

std::string UITextField::text() const {
  if (!widget() || !GTK_IS_ENTRY(widget())) return {};
  return gtk_entry_get_text(GTK_ENTRY(widget()));
}

void UITextField::setText(const std::string& text) {
  // A text that differs from the present one runs the setOnChange callback, just as typing does.
  if (widget() && GTK_IS_ENTRY(widget())) gtk_entry_set_text(GTK_ENTRY(widget()), text.c_str());
}

void UITextField::setPlaceholder(const std::string& placeholder) {
  if (widget() && GTK_IS_ENTRY(widget())) gtk_entry_set_placeholder_text(GTK_ENTRY(widget()), placeholder.c_str());
}

void UITextField::setSecureTextEntry(bool secure) {
  if (!widget() || !GTK_IS_ENTRY(widget())) return;
  gtk_entry_set_visibility(GTK_ENTRY(widget()), !secure);
  // setNumberPad writes the same property, so the later call wins: setSecureTextEntry(false) after
  // setNumberPad(true) leaves free-form input.
  gtk_entry_set_input_purpose(GTK_ENTRY(widget()), secure ? GTK_INPUT_PURPOSE_PASSWORD : GTK_INPUT_PURPOSE_FREE_FORM);
}

bool UITextField::isSecureTextEntry() const {
  return widget() && GTK_IS_ENTRY(widget()) && !gtk_entry_get_visibility(GTK_ENTRY(widget()));
}

void UITextField::setFont(const UIFont& font) {
  if (!widget() || !GTK_IS_ENTRY(widget())) return;
  PangoAttrList* list = pango_attr_list_new();
  PangoFontDescription* description = font.pango();
  // The attribute copies the description, which is therefore freed here, while the list takes over
  // the attribute.
  pango_attr_list_insert(list, pango_attr_font_desc_new(description));
  pango_font_description_free(description);
  gtk_entry_set_attributes(GTK_ENTRY(widget()), list);
  pango_attr_list_unref(list);
}

void UITextField::setNumberPad(bool numbers) {
  if (widget() && GTK_IS_ENTRY(widget()))
    gtk_entry_set_input_purpose(GTK_ENTRY(widget()), numbers ? GTK_INPUT_PURPOSE_DIGITS : GTK_INPUT_PURPOSE_FREE_FORM);
}

void UITextField::setMaxLength(int length) {
  if (widget() && GTK_IS_ENTRY(widget())) gtk_entry_set_max_length(GTK_ENTRY(widget()), length);
}

void UITextField::setOnChange(std::function<void()> onChange) {
  if (!widget() || !GTK_IS_ENTRY(widget())) return;
  auto* stored = new std::function<void()>(std::move(onChange));
  // Storing under the same key deletes the previous callback; the last one goes with the widget.
  g_object_set_data_full(G_OBJECT(widget()), kChangeKey, stored,
                         [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  // The signal is connected once per entry. The handler looks the callback up at each change, so a
  // second setOnChange replaces the first instead of adding to it.
  if (!g_object_get_data(G_OBJECT(widget()), "bx-change-hooked")) {
    g_object_set_data(G_OBJECT(widget()), "bx-change-hooked", GINT_TO_POINTER(1));
    g_signal_connect(widget(), "changed", G_CALLBACK(+[](GtkEditable* entry, gpointer) {
                       auto* call = static_cast<std::function<void()>*>(g_object_get_data(G_OBJECT(entry), kChangeKey));
                       if (call && *call) (*call)();
                     }),
                     nullptr);
  }
}

void UITextField::becomeFirstResponder() {
  if (widget()) gtk_widget_grab_focus(widget());
}

// The window's focus widget, whether or not the window is active.
bool UITextField::isFirstResponder() const {
  if (!widget()) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget());
  return GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) == widget();
}

} // namespace zelo
