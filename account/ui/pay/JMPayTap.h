#pragma once
// Runs an action when a button of the pay screens is clicked; the action
// lives as long as the button. Thread: main.
#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace zelo {

void onPayTap(GtkWidget* button, std::function<void()> action);

} // namespace zelo
