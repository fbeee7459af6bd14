#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // GTK's synthesized input is ignored under XInput2.
  setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
  gtk_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
