/*
 * Loads named pictures from the BXSDK folder of a bundle directory and remembers the name on the
 * widget. setBundleDir() has to come first, as images already set aren't reloaded.
 */
#include "BXSdkImage.h"

namespace zelo {

namespace {

std::string& bundleDir() {
  static std::string dir;
  return dir;
}

} // namespace

std::string BXSdkImage::nameOf(GtkWidget* image) {
  auto* name = static_cast<const char*>(g_object_get_data(G_OBJECT(image), "bx-image-name"));
  return name ? name : "";
}

void BXSdkImage::setBundleDir(const std::string& dir) { bundleDir() = dir; }

GtkWidget* BXSdkImage::imageView(const std::string& name) {
  GtkWidget* image = gtk_image_new();
  setImage(image, name);
  return image;
}

void BXSdkImage::setImage(GtkWidget* image, const std::string& name) {
  std::string path = bundleDir() + "/BXSDK/" + name;
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
    gtk_image_set_from_file(GTK_IMAGE(image), path.c_str());
  } else {
    gtk_image_clear(GTK_IMAGE(image));
  }
  // Stored even when the file is missing. The widget owns this copy and frees it on replacement or
  // destruction.
  g_object_set_data_full(G_OBJECT(image), "bx-image-name", g_strdup(name.c_str()), g_free);
}

} // namespace zelo
