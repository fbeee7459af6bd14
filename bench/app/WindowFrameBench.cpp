// One frame of the game view at 960x640 shown in the GTK window (drawn into
// the engine's framebuffer, copied into GTK's and painted to the display)
// against the same frame drawn on the headless context. The frame is a
// full-screen shaded quad, the demo's sky. GDK_GL picks GTK's GL path: run
// once as is (gles,software-draw-surface) and once with GDK_GL=gles. The
// frame interval in the window is measured against GTK's frame clock, next
// to a bare GtkGLArea's on the same clock: the window alone, and the morix
// program running the demo and a 960x640 game, as a player starts them.
#include "JMGtkWindow.h"
#include "JMHeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtk/gtk.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

extern char** environ;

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

// The morix program in its window, its paints logged with their times on
// the monotonic clock (the bare area's clock) to a pipe read here.
class PaintingProgram {
public:
  explicit PaintingProgram(const std::string& game) {
    int ends[2];
    if (pipe(ends) != 0) return;
    std::vector<std::string> args = {MORIX_PROGRAM, game, "--window", "--size", "960x640",
                                     "--log-level", "1"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"MORIX_LOG_PRESENTS=1", "ALSOFT_DRIVERS=none"};
    for (char** at = environ; *at; ++at) env.emplace_back(*at);
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    m_log = ends[0];
  }
  ~PaintingProgram() {
    if (m_pid) {
      kill(m_pid, SIGTERM);
      // Read on, so a program writing its last lines cannot block on the pipe.
      while (readMore()) {}
      waitpid(m_pid, nullptr, 0);
    }
    if (m_log >= 0) close(m_log);
  }
  PaintingProgram(const PaintingProgram&) = delete;
  PaintingProgram& operator=(const PaintingProgram&) = delete;

  bool started() const { return m_pid && m_log >= 0; }
  // The time of the next paint in milliseconds, or a negative number once
  // the program has ended or painted nothing for ten seconds.
  double nextPaint() {
    for (;;) {
      for (size_t end = m_text.find('\n'); end != std::string::npos; end = m_text.find('\n')) {
        std::string line = m_text.substr(0, end);
        m_text.erase(0, end + 1);
        long long number = 0, us = 0;
        if (sscanf(line.c_str(), "morix: present %lld at %lld us", &number, &us) == 2)
          return static_cast<double>(us) / 1000.0;
      }
      if (!readMore()) return -1;
    }
  }

private:
  bool readMore() {
    pollfd ready{m_log, POLLIN, 0};
    if (m_log < 0 || poll(&ready, 1, 10000) <= 0) return false;
    char block[4096];
    ssize_t got = read(m_log, block, sizeof block);
    if (got <= 0) return false;
    m_text.append(block, static_cast<size_t>(got));
    return true;
  }

  pid_t m_pid = 0;
  int m_log = -1;
  std::string m_text;
};

// Each iteration is one picture the program paints; the intervals between
// them, after the first second of painting (start-up, the launch screen).
void measurePaints(benchmark::State& state, const std::string& game) {
  PaintingProgram program(game);
  if (!program.started()) {
    state.SkipWithError("cannot start the morix program");
    return;
  }
  double first = program.nextPaint(), at = first;
  while (at >= 0 && at - first < 1000) at = program.nextPaint();
  if (at < 0) {
    state.SkipWithError("the program painted nothing");
    return;
  }
  std::vector<double> intervals;
  for (auto _ : state) {
    double next = program.nextPaint();
    if (next < 0) {
      state.SkipWithError("the program ended");
      return;
    }
    intervals.push_back(next - at);
    at = next;
  }
  state.counters["paints"] = static_cast<double>(intervals.size());
  reportIntervals(state, intervals);
}

void BM_FrameIntervalOfTheDemo(benchmark::State& state) { measurePaints(state, MORIX_BUNDLE_DIR "/demo"); }
// One run of the program each: two seconds of frames at the display's pace.
BENCHMARK(BM_FrameIntervalOfTheDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

void BM_FrameIntervalOfAGame(benchmark::State& state) {
  measurePaints(state, MORIX_TEST_DATA_DIR "/games/sky");
}
BENCHMARK(BM_FrameIntervalOfAGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

} // namespace

BENCHMARK_MAIN();
