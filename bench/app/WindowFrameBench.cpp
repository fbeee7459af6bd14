// One frame of the game view at 960x640 shown in the GTK window (drawn into
// the engine's framebuffer, copied into GTK's and painted to the display)
// against the same frame drawn on the headless context. The frame is a
// full-screen shaded quad, the demo's sky. GDK_GL picks GTK's GL path: run
// once as is (gles,software-draw-surface) and once with GDK_GL=gles. The
// frame interval in the window is measured against GTK's frame clock: the
// window alone, and the morix program running the demo and a 960x640 game
// (its script in either thread mode) as a player starts them, next to a
// bare GtkGLArea drawing the same sky at the same size on the same clock.
// Run with --benchmark_enable_random_interleaving=true and repetitions, so
// that each is measured beside the others under the same load. With --smoke
// each interval is measured over a few pictures only.
#include "BenchProgram.h"
#include "BenchSmoke.h"
#include "JMGtkWindow.h"
#include "JMHeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtk/gtk.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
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
  void draw(GLuint framebuffer, float time) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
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
    sky.draw(1, time += 0.016f);
    window->waitForPaint();
  }
}

void BM_FrameHeadless(benchmark::State& state) {
  zelo::JMHeadlessGL gl(kWidth, kHeight);
  if (!gl.ok()) {
    state.SkipWithError(("no context: " + gl.error()).c_str());
    return;
  }
  Sky sky;
  float time = 0;
  for (auto _ : state) {
    sky.draw(1, time += 0.016f);
    glFinish();
  }
}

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
    sky.draw(1, time += 0.016f);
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

// Each iteration is one new picture painted; the intervals between them
// after the first second of painting (start-up, mapping the window, the
// launch screen). nextPaint gives the time of the next paint of a new
// picture in milliseconds on the monotonic clock, negative when none came.
template <typename NextPaint> void measurePaints(benchmark::State& state, NextPaint nextPaint) {
  double first = nextPaint(), at = first;
  while (at >= 0 && at - first < 1000) at = nextPaint();
  if (at < 0) {
    state.SkipWithError("nothing was painted");
    return;
  }
  std::vector<double> intervals;
  for (auto _ : state) {
    double next = nextPaint();
    if (next < 0) {
      state.SkipWithError("the painting stopped");
      return;
    }
    intervals.push_back(next - at);
    at = next;
  }
  state.counters["pictures"] = static_cast<double>(intervals.size());
  reportIntervals(state, intervals);
}


// The baseline of the program's paints: a bare GtkGLArea of the game's size
// on the same GL path and with the same alpha as the game view, drawing the
// sky at every tick of its frame clock, as the frame clock lets any GL
// window draw, its paints timed on the same clock as the program's.
class BareArea {
public:
  BareArea() {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(m_window), kWidth, kHeight);
    m_area = gtk_gl_area_new();
    gtk_gl_area_set_has_alpha(GTK_GL_AREA(m_area), TRUE);
    g_signal_connect(m_area, "render", G_CALLBACK(render), this);
    gtk_widget_add_tick_callback(m_area, tick, nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(m_window), m_area);
    gtk_widget_show_all(m_window);
  }
  ~BareArea() {
    gtk_widget_destroy(m_window);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
  BareArea(const BareArea&) = delete;
  BareArea& operator=(const BareArea&) = delete;

  // The time of the next paint, or a negative number after ten seconds
  // without one.
  double nextPaint() {
    size_t seen = m_paints.size();
    gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (m_paints.size() == seen && g_get_monotonic_time() < deadline) gtk_main_iteration_do(TRUE);
    return m_paints.size() == seen ? -1 : m_paints.back();
  }
  bool gameSized() const {
    return gtk_widget_get_allocated_width(m_area) == kWidth &&
           gtk_widget_get_allocated_height(m_area) == kHeight;
  }

private:
  static int render(GtkGLArea*, GdkGLContext*, BareArea* self) {
    if (!self->m_sky) self->m_sky = std::make_unique<Sky>();
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    self->m_sky->draw(static_cast<GLuint>(target), static_cast<float>(self->m_paints.size()) * 0.016f);
    self->m_paints.push_back(static_cast<double>(g_get_monotonic_time()) / 1000.0);
    return TRUE;
  }
  static int tick(GtkWidget* area, GdkFrameClock*, void*) {
    gtk_gl_area_queue_render(GTK_GL_AREA(area));
    return G_SOURCE_CONTINUE;
  }

  GtkWidget* m_window = nullptr;
  GtkWidget* m_area = nullptr;
  std::unique_ptr<Sky> m_sky;
  std::vector<double> m_paints;
};

void BM_FrameIntervalOfABareGLArea(benchmark::State& state) {
  setenv("GDK_GL", "gles,software-draw-surface", 0);
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no display");
    return;
  }
  BareArea bare;
  measurePaints(state, [&bare] { return bare.nextPaint(); });
  if (!bare.gameSized()) state.SkipWithError("the bare area is not of the game's size");
}

// The morix program in its window, its paints logged with their times on
// the monotonic clock (the bare area's clock) to a pipe read here.
class PaintingProgram {
public:
  PaintingProgram(const std::string& game, const std::vector<std::string>& options)
      : m_program(arguments(game, options), {"MORIX_LOG_PRESENTS=1", "ALSOFT_DRIVERS=none"}, true) {}

  bool started() const { return m_program.started(); }
  // The time of the next paint of a new picture in milliseconds (a paint
  // of the last one again is passed over), or a negative number once the
  // program has ended or painted nothing for ten seconds.
  double nextPaint() {
    for (;;) {
      for (size_t end = m_text.find('\n'); end != std::string::npos; end = m_text.find('\n')) {
        std::string line = m_text.substr(0, end);
        m_text.erase(0, end + 1);
        long long number = 0, us = 0, picture = 0;
        if (sscanf(line.c_str(), "morix: present %lld at %lld us, picture %lld", &number, &us,
                   &picture) != 3 ||
            picture == m_picture)
          continue;
        m_picture = picture;
        return static_cast<double>(us) / 1000.0;
      }
      if (!m_program.readErrors(m_text, 10000)) return -1;
    }
  }

private:
  static std::vector<std::string> arguments(const std::string& game, const std::vector<std::string>& options) {
    std::vector<std::string> args = {MORIX_PROGRAM, game, "--window", "--size", "960x640",
                                     "--log-level", "1"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }

  zelo::bench::BenchProgram m_program;
  std::string m_text;
  long long m_picture = 0;
};

void measureProgram(benchmark::State& state, const std::string& game, std::vector<std::string> options) {
  PaintingProgram program(game, options);
  if (!program.started()) {
    state.SkipWithError("cannot start the morix program");
    return;
  }
  measurePaints(state, [&program] { return program.nextPaint(); });
}

// One run of the program each, as the bundle's configuration starts it.
void BM_FrameIntervalOfTheDemo(benchmark::State& state) {
  measureProgram(state, MORIX_BUNDLE_DIR "/demo", {});
}

// The game's script on the main thread (1) and on its own (2).
void BM_FrameIntervalOfAGame(benchmark::State& state) {
  measureProgram(state, MORIX_TEST_DATA_DIR "/games/sky", {"--thread-mode", std::to_string(state.range(0))});
}
void registerAll(bool smoke) {
  const int pictures = smoke ? 20 : 120; // two seconds at the display's pace
  const double clockSeconds = smoke ? 0.2 : 2;
  auto add = [](const char* name, void (*bench)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, bench)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  add("BM_FrameInGtkWindow", BM_FrameInGtkWindow);
  add("BM_FrameHeadless", BM_FrameHeadless);
  add("BM_FrameIntervalOfTheFrameClock", BM_FrameIntervalOfTheFrameClock)->MinTime(clockSeconds);
  add("BM_FrameIntervalOfABareGLArea", BM_FrameIntervalOfABareGLArea)->Iterations(pictures);
  add("BM_FrameIntervalOfTheDemo", BM_FrameIntervalOfTheDemo)->Iterations(pictures);
  add("BM_FrameIntervalOfAGame", BM_FrameIntervalOfAGame)->Iterations(pictures)->Arg(1)->Arg(2);
}

} // namespace

int main(int argc, char** argv) {
  registerAll(zelo::bench::takeSmokeOption(argc, argv));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
