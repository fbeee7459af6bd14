/*
 * Drives an animation from a repeating timer on the current IUIClock: each tick turns elapsed time
 * into eased progress and passes it to step. The shared Run holds the state between ticks and only
 * a weak reference to the widget, so an animation does not keep its widget alive. fade is a run
 * whose step sets the alpha.
 */
#include "BXAnimation.h"

#include "IUIClock.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <cmath>
#include <memory>

namespace zelo {

namespace {
struct Run {
  GWeakRef owner;
  double start = 0;
  double duration = 0;
  std::function<void(double)> step;
  std::function<void()> done;
  IUIClock::TimerId timer = 0;
  ~Run() { g_weak_ref_clear(&owner); }
};

// Slow at both ends: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }
} // namespace

void BXAnimation::run(GtkWidget* owner, double delay, double duration, std::function<void(double)> step,
                      std::function<void()> done) {
  auto run = std::make_shared<Run>();
  g_weak_ref_init(&run->owner, owner);
  run->duration = duration;
  run->step = std::move(step);
  run->done = std::move(done);
  IUIClock& clock = IUIClock::current();
  run->start = clock.now() + delay;
  run->timer = clock.schedule(delay, 1.0 / 60, [run] {
    IUIClock& clock = IUIClock::current();
    // This takes a strong reference, so the widget stays valid through step even if step removes
    // it from its parent.
    auto* alive = static_cast<GtkWidget*>(g_weak_ref_get(&run->owner));
    if (!alive) {
      clock.cancel(run->timer);
      return;
    }
    // A duration of zero or less finishes on the first tick, with step(1).
    double t = run->duration > 0 ? (clock.now() - run->start) / run->duration : 1;
    if (t >= 1) clock.cancel(run->timer);
    run->step(easeInOut(std::clamp(t, 0.0, 1.0)));
    g_object_unref(alive);
    // Runs after the widget's reference is given back, so done must not count on the widget still
    // being there.
    if (t >= 1 && run->done) run->done();
  });
}

void BXAnimation::fade(UIView view, double delay, double duration, double to, std::function<void()> done) {
  // The starting alpha is read now, not after the delay. From 1 to 0.2, half the eased progress
  // gives 0.6.
  double from = view.alpha();
  GtkWidget* widget = view.widget();
  run(widget, delay, duration, [widget, from, to](double t) { UIView(widget).setAlpha(from + (to - from) * t); },
      std::move(done));
}

} // namespace zelo
