// main of every screen test program: GTK is set up once, before the tests.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Synthetic clicks and keys reach widgets only through core devices.
  setenv("GDK_CORE_DEVICE_EVENTS", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "no display: run under tools/with-xvfb.sh\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
