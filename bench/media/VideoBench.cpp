// Video on the engine's path against GStreamer used directly, on a 720p30
// H.264 clip made for the run:
// - playback: frames the player delivers as RGBA per second of playing,
//   beside a bare pipeline (file, decodebin, convert, appsink)
//   played in real time the same way;
// - one frame's copy and upload through the GL stream (texSubImage2D of the
//   video image), beside a bare glTexSubImage2D of the same bytes.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "IOSVideoHandler.h"
#include "JMImageManager.h"
#include "JMVideo.h"
#include "JMVideoGlue.h"
#include "JMZeloGLDispatch.h"
#include "ZeloVideoPlayer.h"

namespace zelo::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int32_t kTexture = 7;
constexpr int32_t kImage = 0;

// Empty when the clip cannot be made (no ffmpeg).
const std::string& clip() {
  static const std::string path = [] {
    std::string file = (std::filesystem::temp_directory_path() / "morix-bench-720p.mp4").string();
    std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30:duration=2 "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p " + file;
    return std::system(command.c_str()) == 0 ? file : std::string();
  }();
  return path;
}

using Clock = std::chrono::steady_clock;

std::shared_ptr<ZeloVideoPlayer> playingPlayer(std::atomic<bool>& ended, bool loop = false) {
  auto player = std::make_shared<ZeloVideoPlayer>(ZeloVideoPlayer::kFrameOutput);
  player->setEmit([&ended](const char* event) {
    if (std::string(event) == "ended") ended = true;
  });
  iosVideoSetAutoplay(player.get(), true);
  iosVideoSetLoop(player.get(), loop);
  iosVideoLoad(player.get(), ("file://" + clip()).c_str());
  return player;
}

void BM_PlayerPlayback720p(benchmark::State& state) {
  if (clip().empty()) return state.SkipWithError("ffmpeg cannot make the clip");
  uint64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::atomic<bool> ended{false};
    auto start = Clock::now();
    auto player = playingPlayer(ended);
    while (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    frames += player->framesDecoded();
  }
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
  state.counters["fps"] = static_cast<double>(frames) / seconds;
}

void BM_VideoFrameCopyAndUpload720p(benchmark::State& state) {
  if (clip().empty()) return state.SkipWithError("ffmpeg cannot make the clip");
  context();
  JMImageManager images;
  World world(false, &images);
  JMZeloGL& gl = *world.gl;
  std::atomic<bool> ended{false};
  auto ref = std::make_shared<JMVideoPlayerRef>();
  auto player = playingPlayer(ended, true);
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
  ref->release();
  player.reset();
  images.deleteAllImages();
}

void BM_BareTexSubImage2D720p(benchmark::State& state) {
  context();
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 0x80);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (auto _ : state) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glFinish();
  }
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
