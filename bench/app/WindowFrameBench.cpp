// One frame of the game view at 960x640 shown in the GTK window (drawn into
// the engine's framebuffer, copied into GTK's and painted to the display)
// against the same frame drawn on the headless context. The frame is a
// full-screen shaded quad, the demo's sky. GDK_GL picks GTK's GL path: run
// once as is (gles,software-draw-surface) and once with GDK_GL=gles. The
// frame interval in the window is measured against GTK's frame clock, next
// to a bare GtkGLArea's on the same clock.
#include "JMGtkWindow.h"
#include "JMHeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtk/gtk.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

const char* kVertex = "#version 300 es\nin vec2 pos; out vec2 v;"
                      "void main() { v = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }";
const char* kFragment = "#version 300 es\nprecision mediump float; in vec2 v; out vec4 colour;"
                        "uniform float time; void main() {"
                        " float w = 0.5 + 0.5 * sin(time * 0.7 + v.x * 3.0);"
                        " colour = vec4(mix(vec3(0.05, 0.05, 0.2), vec3(0.2, 0.4, 0.7), v.y)"
                        " + 0.08 * w, 1.0); }";

// The sky quad, made on the current context.
class Sky {
public:
  Sky() {
    m_program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, kVertex}, {GL_FRAGMENT_SHADER, kFragment}}) {
      GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(m_program, shader);
      glDeleteShader(shader);
    }
    glLinkProgram(m_program);
    static const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    m_time = glGetUniformLocation(m_program, "time");
  }
  void draw(float time) {
    glBindFramebuffer(GL_FRAMEBUFFER, 1);
    glViewport(0, 0, kWidth, kHeight);
    glUseProgram(m_program);
    glUniform1f(m_time, time);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

private:
  GLuint m_program = 0;
  GLuint m_buffer = 0;
  GLint m_time = -1;
};

// The game view's window, or none with the benchmark skipped.
std::unique_ptr<zelo::JMGtkWindow> gameWindow(benchmark::State& state) {
  auto window = std::make_unique<zelo::JMGtkWindow>(kWidth, kHeight, "bench");
  if (window->ok()) return window;
  state.SkipWithError(("no window: " + window->error()).c_str());
  return nullptr;
}

void BM_FrameInGtkWindow(benchmark::State& state) {
  auto window = gameWindow(state);
  if (!window) return;
  Sky sky;
  float time = 0;
  for (auto _ : state) {
    window->makeCurrent();
    sky.draw(time += 0.016f);
    window->waitForPaint();
  }
}
BENCHMARK(BM_FrameInGtkWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameHeadless(benchmark::State& state) {
  zelo::JMHeadlessGL gl(kWidth, kHeight);
  if (!gl.ok()) {
    state.SkipWithError(("no context: " + gl.error()).c_str());
    return;
  }
  Sky sky;
  float time = 0;
  for (auto _ : state) {
    sky.draw(time += 0.016f);
    glFinish();
  }
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mean interval between frames and its spread (standard deviation),
// the first interval left out: it starts before the clock.
void reportIntervals(benchmark::State& state, std::vector<double> intervals) {
  if (intervals.size() < 2) return;
  intervals.erase(intervals.begin());
  double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / intervals.size();
  double spread = 0;
  for (double interval : intervals) spread += (interval - mean) * (interval - mean);
  state.counters["interval_ms"] = mean;
  state.counters["jitter_ms"] = std::sqrt(spread / intervals.size());
}

// The interval between the frames the window hands the engine, paced by
// GTK's frame clock: its mean and its spread (standard deviation) against
// the clock's own period, each frame drawn and presented as a game's is.
void BM_FrameIntervalOfTheFrameClock(benchmark::State& state) {
  auto window = gameWindow(state);
  if (!window) return;
  Sky sky;
  float time = 0;
  // The window's first frames wait for it to be shown.
  for (int i = 0; i < 10; ++i) window->waitForFrame(std::chrono::steady_clock::now());
  std::vector<double> intervals;
  auto last = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sky.draw(time += 0.016f);
    window->present();
    window->waitForFrame(std::chrono::steady_clock::now());
    auto now = std::chrono::steady_clock::now();
    intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  reportIntervals(state, intervals);
  gint64 period = 0;
  if (GdkFrameClock* clock = gtk_widget_get_frame_clock(window->toplevel()))
    gdk_frame_clock_get_refresh_info(clock, 0, &period, nullptr);
  state.counters["clock_period_ms"] = static_cast<double>(period) / 1000.0;
}
BENCHMARK(BM_FrameIntervalOfTheFrameClock)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The baseline of the one above: a bare GtkGLArea of the same size on the
// same GL path, cleared and queued for its next render at every tick of
// its frame clock, as the frame clock lets any GL window draw.
struct BareArea {
  std::vector<double> intervals;
  gint64 last = 0;
  int frames = 0;
  static int render(GtkGLArea*, GdkGLContext*, BareArea* self) {
    glClearColor(static_cast<float>(self->frames % 60) / 60.0f, 0.3f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return TRUE;
  }
  static int tick(GtkWidget* area, GdkFrameClock*, void* data) {
    auto* self = static_cast<BareArea*>(data);
    gint64 now = g_get_monotonic_time();
    if (self->last) self->intervals.push_back(static_cast<double>(now - self->last) / 1000.0);
    self->last = now;
    ++self->frames;
    gtk_gl_area_queue_render(GTK_GL_AREA(area));
    return G_SOURCE_CONTINUE;
  }
};

void BM_FrameIntervalOfABareGLArea(benchmark::State& state) {
  setenv("GDK_GL", "gles,software-draw-surface", 0);
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no display");
    return;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GtkWidget* area = gtk_gl_area_new();
  BareArea bare;
  g_signal_connect(area, "render", G_CALLBACK(BareArea::render), &bare);
  guint ticking = gtk_widget_add_tick_callback(area, BareArea::tick, &bare, nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
  for (auto _ : state) {
    size_t seen = bare.intervals.size();
    while (bare.intervals.size() == seen) gtk_main_iteration_do(TRUE);
  }
  gtk_widget_remove_tick_callback(area, ticking);
  gtk_widget_destroy(window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  reportIntervals(state, bare.intervals);
}
BENCHMARK(BM_FrameIntervalOfABareGLArea)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

} // namespace

BENCHMARK_MAIN();
