#pragma once
// Draws a toggle button's state as a switch: a rounded track, coloured
// while on and grey while off, with a white knob at its on or off end. The
// knob is a drawing area inside the toggle, so the toggle keeps taking the
// clicks. Thread: main.
typedef struct _GtkWidget GtkWidget;

namespace zelo::BXSwitchLook {

void attach(GtkWidget* toggle, GtkWidget* knob);

} // namespace zelo::BXSwitchLook
