// Video on the engine's path against GStreamer used directly, on 720p30
// H.264 clips made for the run:
// - playback: frames the player delivers as RGBA per second of playing,
//   beside a bare pipeline (file, decodebin, convert, appsink)
//   played in real time the same way; each must deliver every frame;
// - one frame's copy and upload through the GL stream (texSubImage2D of the
//   video image, a colour-bar clip), beside a bare glTexSubImage2D of the
//   same bars from an array; each texture is read back and must hold them.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "BenchWorkCheck.h"
#include "IOSVideoHandler.h"
#include "JMImageManager.h"
#include "JMVideo.h"
#include "JMVideoGlue.h"
#include "JMZeloGLDispatch.h"
#include "ZeloVideoPlayer.h"

namespace zelo::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kClipFrames = 60;
constexpr int32_t kTexture = 7;
constexpr int32_t kImage = 0;

// The seven bars across the top of the bar pattern, in order.
constexpr int kBarCount = 7;
constexpr unsigned char kBars[kBarCount][3] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                                {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
constexpr int kBarTolerance = 24;

// A 2 s clip of the named test source at 720p30; empty when it cannot be
// made (no ffmpeg). The colours are tagged with the matrix the source was
// made in: untagged, a decoder may take HD's and shift the bars.
std::string makeClip(const std::string& name, const std::string& source) {
  std::string file = (std::filesystem::temp_directory_path() / ("morix-bench-720p-" + name + ".mp4")).string();
  std::string command = "ffmpeg -loglevel error -y -f lavfi -i " + source +
                        "=size=1280x720:rate=30:duration=2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                        "-color_range tv -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m " +
                        file;
  return std::system(command.c_str()) == 0 ? file : std::string();
}

const std::string& clip() {
  static const std::string path = makeClip("moving", "testsrc2");
  return path;
}

const std::string& barsClip() {
  static const std::string path = makeClip("bars", "smptebars");
  return path;
}

// The bar pattern as RGBA, whole picture.
std::vector<unsigned char> barsRGBA() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 255);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* pixel = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
      std::copy_n(kBars[x * kBarCount / kWidth], 3, pixel);
    }
  }
  return rgba;
}

// Fails the run unless the bound texture holds the seven bars near the top
// of the picture (its first rows).
void checkBarsUploaded(benchmark::State& state) {
  std::vector<unsigned char> pixels = boundTexturePixels(kWidth, kHeight);
  if (pixels.empty()) return state.SkipWithError("the texture cannot be read back");
  int y = kHeight * 15 / 100;
  for (int bar = 0; bar < kBarCount; ++bar) {
    int x = (2 * bar + 1) * kWidth / (2 * kBarCount);
    const unsigned char* pixel = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    for (int c = 0; c < 3; ++c) {
      if (std::abs(pixel[c] - kBars[bar][c]) <= kBarTolerance) continue;
      std::string message = "bar " + std::to_string(bar) + " reads " + std::to_string(pixel[0]) + "," +
                            std::to_string(pixel[1]) + "," + std::to_string(pixel[2]);
      return state.SkipWithError(message.c_str());
    }
  }
}

using Clock = std::chrono::steady_clock;

std::shared_ptr<ZeloVideoPlayer> playingPlayer(const std::string& file, std::atomic<bool>& ended,
                                               bool loop = false) {
  auto player = std::make_shared<ZeloVideoPlayer>(ZeloVideoPlayer::kFrameOutput);
  player->setEmit([&ended](const char* event, uint64_t) {
    if (std::string(event) == "ended") ended = true;
  });
  iosVideoSetAutoplay(player.get(), true);
  iosVideoSetLoop(player.get(), loop);
  iosVideoLoad(player.get(), ("file://" + file).c_str(), 1);
  return player;
}

void BM_PlayerPlayback720p(benchmark::State& state) {
  if (clip().empty()) return state.SkipWithError("ffmpeg cannot make the clip");
  uint64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::atomic<bool> ended{false};
    auto start = Clock::now();
    auto player = playingPlayer(clip(), ended);
    while (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    frames += player->framesDecoded();
  }
  if (!checkBenchWork(state, "frames delivered", static_cast<double>(frames),
                      static_cast<double>(kClipFrames) * static_cast<double>(state.iterations()))) return;
  state.counters["fps"] = static_cast<double>(frames) / seconds;
  state.counters["realtime_fps"] = 30;
}

void BM_DirectPipelinePlayback720p(benchmark::State& state) {
  if (clip().empty()) return state.SkipWithError("ffmpeg cannot make the clip");
  gst_init(nullptr, nullptr);
  uint64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    GstElement* pipeline = gst_parse_launch(
        ("filesrc location=" + clip() + " ! decodebin ! videoconvert ! "
         "video/x-raw,format=RGBA ! appsink name=sink sync=true max-buffers=1 drop=true").c_str(),
        nullptr);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    std::atomic<uint64_t> count{0};
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer counter) {
      if (GstSample* sample = gst_app_sink_pull_sample(appsink)) gst_sample_unref(sample);
      ++*static_cast<std::atomic<uint64_t>*>(counter);
      return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &count, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    auto types = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
    if (GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, types))
      gst_message_unref(message);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    frames += count;
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
  }
  if (!checkBenchWork(state, "frames delivered", static_cast<double>(frames),
                      static_cast<double>(kClipFrames) * static_cast<double>(state.iterations()))) return;
  state.counters["fps"] = static_cast<double>(frames) / seconds;
}

void BM_VideoFrameCopyAndUpload720p(benchmark::State& state) {
  if (barsClip().empty()) return state.SkipWithError("ffmpeg cannot make the clip");
  context();
  JMImageManager images;
  World world(false, &images);
  JMZeloGL& gl = *world.gl;
  std::atomic<bool> ended{false};
  auto ref = std::make_shared<JMVideoPlayerRef>();
  auto player = playingPlayer(barsClip(), ended, true);
  ref->set(player);
  auto* video = new JMVideo();
  video->setHandler(std::make_unique<IOSVideoHandler>(ref));
  images.setImage(kImage, video);
  Words setUp;
  setUp.op(glcmd::createTexture, {kTexture}).op(glcmd::bindTexture, {GL_TEXTURE_2D, kTexture});
  JMZeloGLDispatch::runStream(gl, setUp.bytes.data(), static_cast<uint32_t>(setUp.bytes.size()), true);
  while (player->framesDecoded() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Words first;
  first.op(glcmd::texImage2DImage, {GL_TEXTURE_2D, 0, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, kImage});
  JMZeloGLDispatch::runStream(gl, first.bytes.data(), static_cast<uint32_t>(first.bytes.size()), true);
  Words upload;
  upload.op(glcmd::texSubImage2DImage, {GL_TEXTURE_2D, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, kImage});
  for (auto _ : state) {
    JMZeloGLDispatch::runStream(gl, upload.bytes.data(), static_cast<uint32_t>(upload.bytes.size()), true);
    glFinish();
  }
  checkBarsUploaded(state);
  ref->release();
  player.reset();
  images.deleteAllImages();
}

void BM_BareTexSubImage2D720p(benchmark::State& state) {
  context();
  std::vector<unsigned char> rgba = barsRGBA();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (auto _ : state) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glFinish();
  }
  checkBarsUploaded(state);
  glDeleteTextures(1, &texture);
}

BENCHMARK(BM_PlayerPlayback720p)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DirectPipelinePlayback720p)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_VideoFrameCopyAndUpload720p)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareTexSubImage2D720p)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace zelo::bench
