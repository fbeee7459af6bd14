/*
 * Finds widgets by outlet name and reads or changes them through GTK. The calls that take a name
 * look the outlet up anew and check the widget's type where it matters, so a missing or unsuitable
 * outlet leaves a setter without effect and gives a getter an empty text or false. Pictures alone
 * carry state: the address an image outlet waits for is stored on the widget, and setImage,
 * setImageUrl and the loader's answer agree through it.
 */
#include "BXSuUi.h"

#include "BXWebImageLoader.h"
#include "JMLog.h"
#include "URLEncode.h"
#include "UIColor.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

const char* const kPendingUrl = "bx-su-pending-url";

void showPixbuf(GtkWidget* w, GdkPixbuf* pixbuf) {
  // No picture clears the outlet, so an old one does not linger.
  if (!pixbuf) return gtk_image_clear(GTK_IMAGE(w));
  int width = 0, height = 0;
  gtk_widget_get_size_request(w, &width, &height);
  // GTK reports -1 for a dimension that was not requested; unless both are set, the picture keeps
  // its own size.
  if (width <= 0 || height <= 0) return gtk_image_set_from_pixbuf(GTK_IMAGE(w), pixbuf);
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, width, height, GDK_INTERP_BILINEAR);
  gtk_image_set_from_pixbuf(GTK_IMAGE(w), scaled);
  // The image widget holds its own reference to the scaled copy.
  if (scaled) g_object_unref(scaled);
}

} // namespace

UIView BXSuUi::find(UIView root, const char* id) {
  UIView found = root ? root.viewWithId(id) : UIView();
  if (!found) JM_LOG_WARN("BXSuUi::find no outlet %s", id);
  return found;
}

void BXSuUi::setText(UIView root, const char* id, const std::string& text) {
  GtkWidget* w = find(root, id).widget();
  if (!w) return;
  if (GTK_IS_LABEL(w)) gtk_label_set_text(GTK_LABEL(w), text.c_str());
  else if (GTK_IS_ENTRY(w)) gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
  else if (GTK_IS_BUTTON(w)) gtk_button_set_label(GTK_BUTTON(w), text.c_str());
}

std::string BXSuUi::text(UIView root, const char* id) {
  GtkWidget* w = find(root, id).widget();
  const char* t = nullptr;
  if (w && GTK_IS_LABEL(w)) t = gtk_label_get_text(GTK_LABEL(w));
  else if (w && GTK_IS_ENTRY(w)) t = gtk_entry_get_text(GTK_ENTRY(w));
  else if (w && GTK_IS_BUTTON(w)) t = gtk_button_get_label(GTK_BUTTON(w));
  // GTK returns null for a button without a label, which must not reach std::string.
  return t ? t : "";
}

void BXSuUi::setMarkup(UIView root, const char* id, const std::string& markup) {
  GtkWidget* w = find(root, id).widget();
  if (w && GTK_IS_LABEL(w)) gtk_label_set_markup(GTK_LABEL(w), markup.c_str());
}

void BXSuUi::setTextColor(UIView root, const char* id, const std::string& hex) {
  GtkWidget* w = find(root, id).widget();
  if (!w || !GTK_IS_LABEL(w)) return;
  UIColor c = UIColor::colorWithHexString(hex);
  PangoAttrList* attrs = pango_attr_list_new();
  // Pango channels run from 0 to 65535: a channel of 1.0 becomes 65535 and 0.6 about 39321. The
  // list takes over the attribute, which covers the whole text.
  pango_attr_list_insert(attrs, pango_attr_foreground_new(static_cast<guint16>(c.red * 65535),
                                                          static_cast<guint16>(c.green * 65535),
                                                          static_cast<guint16>(c.blue * 65535)));
  // Replaces attributes set earlier; the label keeps its own reference to the list.
  gtk_label_set_attributes(GTK_LABEL(w), attrs);
  pango_attr_list_unref(attrs);
}

// Through the view, so that a table showing the row later keeps it hidden.
void BXSuUi::setVisible(UIView root, const char* id, bool visible) {
  if (UIView view = find(root, id)) view.setHidden(!visible);
}

bool BXSuUi::isVisible(UIView root, const char* id) {
  GtkWidget* w = find(root, id).widget();
  // Tests the widget's own flag only, so an outlet inside a hidden parent still counts as visible.
  return w && gtk_widget_get_visible(w);
}

void BXSuUi::onClick(UIView root, const char* id, std::function<void()> handler) {
  GtkWidget* w = find(root, id).widget();
  if (!w || !GTK_IS_BUTTON(w)) return;
  // The handler moves to the heap and is deleted with the signal connection. Each call adds a
  // connection, so wiring an outlet twice runs both handlers on one click.
  g_signal_connect_data(
      w, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }),
      new std::function<void()>(std::move(handler)),
      +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags(0));
}

void BXSuUi::click(UIView root, const char* id) {
  GtkWidget* w = find(root, id).widget();
  if (w && GTK_IS_BUTTON(w)) gtk_button_clicked(GTK_BUTTON(w));
}

void BXSuUi::setActive(UIView root, const char* id, bool active) {
  GtkWidget* w = find(root, id).widget();
  // A real change of state also emits "clicked", so handlers set with onClick run for changes made
  // by code too.
  if (w && GTK_IS_TOGGLE_BUTTON(w)) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), active);
}

bool BXSuUi::isActive(UIView root, const char* id) {
  GtkWidget* w = find(root, id).widget();
  return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

void BXSuUi::setEnabled(UIView root, const char* id, bool enabled) {
  if (GtkWidget* w = find(root, id).widget()) gtk_widget_set_sensitive(w, enabled);
}

bool BXSuUi::isEnabled(UIView root, const char* id) {
  GtkWidget* w = find(root, id).widget();
  return w && gtk_widget_get_sensitive(w);
}

void BXSuUi::setImage(UIView root, const char* id, const UIImage& image) {
  GtkWidget* w = find(root, id).widget();
  if (!w || !GTK_IS_IMAGE(w)) return;
  // Forgetting the awaited address keeps a late web picture from replacing this image.
  g_object_set_data(G_OBJECT(w), kPendingUrl, nullptr);
  showPixbuf(w, image.pixbuf());
}

// The outlet may be gone or showing another address when the picture
// comes, so the loader holds a weak reference and the address is compared.
void BXSuUi::setImageUrl(UIView root, const char* id, const std::string& url, const std::string& placeholder) {
  GtkWidget* w = find(root, id).widget();
  if (!w || !GTK_IS_IMAGE(w)) return;
  if (!URLEncode::isURL(url)) {
    if (!placeholder.empty()) setImage(root, id, UIImage::sdkImageNamed(placeholder));
    return;
  }
  showPixbuf(w, placeholder.empty() ? nullptr : UIImage::sdkImageNamed(placeholder).pixbuf());
  // Stored before the load starts, so the answer has something to compare with. If A is followed
  // by B, the answer for A finds B here and is dropped.
  g_object_set_data_full(G_OBJECT(w), kPendingUrl, g_strdup(url.c_str()), g_free);
  GWeakRef* weak = g_new0(GWeakRef, 1);
  g_weak_ref_init(weak, w);
  BXWebImageLoader::shared().load(url, [weak, url](const UIImage& image) {
    // The weak reference yields a strong one, or null if the widget is gone; the strong one is
    // released at the end.
    auto* alive = static_cast<GtkWidget*>(g_weak_ref_get(weak));
    g_weak_ref_clear(weak);
    g_free(weak);
    if (!alive) return;
    const char* pending = static_cast<const char*>(g_object_get_data(G_OBJECT(alive), kPendingUrl));
    // A failed load leaves the placeholder in place.
    if (image && pending && url == pending) {
      showPixbuf(alive, image.pixbuf());
      g_object_set_data(G_OBJECT(alive), kPendingUrl, nullptr);
    }
    g_object_unref(alive);
  });
}

bool BXSuUi::hasImage(UIView root, const char* id) {
  GtkWidget* w = find(root, id).widget();
  return w && GTK_IS_IMAGE(w) && gtk_image_get_storage_type(GTK_IMAGE(w)) != GTK_IMAGE_EMPTY;
}

std::string BXSuUi::priceMarkup(const std::string& price, const char* firstFont) {
  if (price.empty()) return std::string();
  // Skips UTF-8 continuation bytes so the cut falls between characters: "¥648" starts with the
  // bytes C2 A5, so first becomes 2 and the rest is "648".
  size_t first = 1;
  while (first < price.size() && (static_cast<unsigned char>(price[first]) & 0xC0) == 0x80) ++first;
  // Escaping comes after the split, or a leading "&" would be cut inside its "&amp;".
  gchar* head = g_markup_escape_text(price.substr(0, first).c_str(), -1);
  gchar* rest = g_markup_escape_text(price.substr(first).c_str(), -1);
  std::string markup = std::string("<span font='") + firstFont + "'>" + head + "</span>" + rest;
  g_free(head);
  g_free(rest);
  return markup;
}

} // namespace zelo
