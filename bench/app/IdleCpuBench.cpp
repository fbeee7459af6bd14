// The CPU a game costs, as a share of one core over each second of wall
// time: an idle game (three frames, then nothing) and the demo, in the
// window and headless, against a bare GtkGLArea window of the same size
// that draws once and then only when GTK asks (the least a GL window
// costs). The program runs as a player starts it; its time is read from
// /proc. Needs a display (the smoke run starts a virtual one).
// With --smoke each is one second after a one-second settle: enough to show
// the bench runs, too short a figure to keep.
#include "BenchProgram.h"
#include "BenchSmoke.h"

#include <GLES3/gl3.h>
#include <gtk/gtk.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The launch overlay's two seconds, and start-up; a smoke run settles for
// a second.
std::chrono::seconds g_settle(4);
int g_iterations = 3;

// User and system seconds the process has run.
double cpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpuSecondsOfSelf() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// Each iteration is one second of wall time; the counter is the share of
// a core spent in it.
template <typename Cpu, typename Wait>
void measureSeconds(benchmark::State& state, Cpu cpu, Wait wait) {
  double spent = 0, wall = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double before = cpu();
    wait(std::chrono::seconds(1));
    spent += cpu() - before;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["core_share"] = wall > 0 ? spent / wall : 0;
}

void sleepFor(std::chrono::steady_clock::duration time) { std::this_thread::sleep_for(time); }

// The morix program with the game, in the window or headless.
void measureProgram(benchmark::State& state, const std::string& game, bool window) {
  // No frame count: a run that counts frames keeps a steady frame clock.
  std::vector<std::string> args = {MORIX_PROGRAM, game, "--size", "960x640", "--log-level", "1"};
  if (window) args.push_back("--window");
  zelo::bench::BenchProgram program(args, {}, false);
  if (!program.started()) {
    state.SkipWithError("cannot start the morix program");
    return;
  }
  sleepFor(g_settle);
  measureSeconds(state, [&program] { return cpuSecondsOf(program.pid()); }, sleepFor);
}

void BM_IdleGameInWindow(benchmark::State& state) {
  measureProgram(state, MORIX_TEST_DATA_DIR "/games/idle", true);
}
void BM_IdleGameHeadless(benchmark::State& state) {
  measureProgram(state, MORIX_TEST_DATA_DIR "/games/idle", false);
}
void BM_DemoInWindow(benchmark::State& state) { measureProgram(state, MORIX_BUNDLE_DIR "/demo", true); }
void BM_DemoHeadless(benchmark::State& state) { measureProgram(state, MORIX_BUNDLE_DIR "/demo", false); }

gboolean renderOnce(GtkGLArea*, GdkGLContext*, gpointer) {
  glClearColor(0, 0.5f, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return TRUE;
}

// The baseline: a bare GL area in a window, drawn by GTK alone.
void BM_BareGtkGlAreaWindow(benchmark::State& state) {
  setenv("GDK_GL", "gles,software-draw-surface", 0);
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no display");
    return;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* area = gtk_gl_area_new();
  gtk_widget_set_size_request(area, 960, 640);
  g_signal_connect(area, "render", G_CALLBACK(renderOnce), nullptr);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show_all(window);
  // GTK's own loop, asleep until something comes, as a program's is.
  auto runGtk = [](std::chrono::steady_clock::duration time) {
    bool over = false;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
    g_timeout_add(static_cast<guint>(ms), [](gpointer done) -> gboolean {
      *static_cast<bool*>(done) = true;
      return G_SOURCE_REMOVE;
    }, &over);
    while (!over) gtk_main_iteration_do(TRUE);
  };
  runGtk(g_settle);
  measureSeconds(state, cpuSecondsOfSelf, runGtk);
  gtk_widget_destroy(window);
  runGtk(std::chrono::milliseconds(50));
}

void registerAll() {
  const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
      {"BM_BareGtkGlAreaWindow", BM_BareGtkGlAreaWindow}, {"BM_IdleGameInWindow", BM_IdleGameInWindow},
      {"BM_IdleGameHeadless", BM_IdleGameHeadless},       {"BM_DemoInWindow", BM_DemoInWindow},
      {"BM_DemoHeadless", BM_DemoHeadless}};
  for (const auto& [name, bench] : benches)
    benchmark::RegisterBenchmark(name, bench)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(g_iterations);
}

} // namespace

int main(int argc, char** argv) {
  if (zelo::bench::takeSmokeOption(argc, argv)) {
    g_settle = std::chrono::seconds(1);
    g_iterations = 1;
  }
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
