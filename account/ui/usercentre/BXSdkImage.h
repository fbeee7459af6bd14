#pragma once
// Images of the SDK resource bundle "BXSDK", by file name. Thread: main.
#include <gtk/gtk.h>

#include <string>

namespace zelo {

class BXSdkImage {
public:
  // The folder that holds "BXSDK/"; set once by the host or a test.
  static void setBundleDir(const std::string& dir);
  // A new image widget showing name, empty when the file is missing.
  static GtkWidget* imageView(const std::string& name);
  static void setImage(GtkWidget* image, const std::string& name);
  // The name last set on image.
  static std::string nameOf(GtkWidget* image);
};

} // namespace zelo
