#pragma once
// Small widget helpers of the pay screens. Thread: main.
#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace zelo {

// Runs action when the button is clicked; the action lives as long as the
// button.
void onPayTap(GtkWidget* button, std::function<void()> action);
// A layout's content box fills its screen's view below top (the navigation
// bar's area when the bar shows), its margins included.
void fitPayContent(GtkWidget* view, GtkWidget* content, int top);

} // namespace zelo
