// Pages that make and drop many images, sounds and videos run in the real
// morix program, in both thread modes: dropped elements are collected with
// their native parts (image ids come back, memory returns to its level),
// while an element still loading or playing stays alive.
#include "ImageFixtures.h"
#include "JMBase64.h"
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace zelo {
namespace {

// Helpers of every page: rounds of work with a collection between them, the
// process's resident memory and weak references to what was dropped.
const char* kLifetimePage = R"JS(
function log(text) { console.log('LIFE ' + text); }
var dropped = [];
function watchDrop(element) { dropped.push(new WeakRef(element), new WeakRef(element._native)); }
function alive() {
  var n = 0;
  dropped.forEach(function (ref) { if (ref.deref()) n++; });
  return n;
}
// Runs make(i, done) count times, `batch` at a time, collecting after each batch.
function rounds(count, batch, make, finished) {
  var made = 0;
  function next() {
    gc();
    if (made >= count) { setTimeout(finished, 0); return; }
    var waiting = Math.min(batch, count - made);
    for (var k = 0; k < Math.min(batch, count - made); k++) {
      make(made + k, function () { if (--waiting === 0) setTimeout(next, 0); });
    }
    made += Math.min(batch, count - made);
  }
  next();
}
// Has the test count the program's threads (it names the file it writes
// once it has), then goes on.
function sampleThreads(name, then) {
  var marker = morixConfig.getStoragePath() + 'sampled-' + name;
  log('SAMPLE ' + name + ' ' + marker);
  (function wait() { if (fs_exists(marker)) then(); else setTimeout(wait, 10); })();
}
// A first video, played a moment and emptied, sets up what every player
// shares and keeps; then goes on.
function warmUpVideos(then) {
  var first = document.createElement('video');
  first.muted = true;
  first.addEventListener('canplay', function () {
    first.play();
    setTimeout(function () { first.pause(); first.src = ''; setTimeout(then, 300); }, 300);
  });
  first.src = 'bars.mp4';
}
function settle(then) {
  var left = 4;
  (function again() { gc(); if (--left) setTimeout(again, 0); else then(); })();
}
var highestId = -1;
function images(count, source, then) {
  rounds(count, 100, function (i, done) {
    var img = new Image();
    img.onload = function () {
      highestId = Math.max(highestId, img._native.morixImgId);
      done();
    };
    img.onerror = function () { log('image error ' + i); done(); };
    img.src = source;
    if (i % 100 === 0) watchDrop(img);
  }, then);
}
function sounds(count, then) {
  rounds(count, 20, function (i, done) {
    var audio = new Audio(i % 2 ? 'tone.wav' : 'tone.ogg');
    audio.addEventListener('ended', function () { done(); });
    audio.addEventListener('error', function () { log('sound error ' + i); done(); });
    audio.play();
    watchDrop(audio);
  }, then);
}
function videos(count, then) {
  rounds(count, 5, function (i, done) {
    var video = document.createElement('video');
    video.addEventListener('canplay', function () { done(); });
    video.addEventListener('error', function () { log('video error ' + i); done(); });
    video.src = 'bars.mp4';
    watchDrop(video);
  }, then);
}
)JS";

// Threads a program may keep beyond its count before the dropped media:
// pools that keep an idle thread or two.
constexpr int kThreadAllowance = 10;
// Resident memory a dozen played and dropped videos may leave after a first
// one: what they set up once and the allocator's partly used pages. Under
// AddressSanitizer every block carries red zones and shadow memory and freed
// blocks wait in its quarantine (256 MiB by default), so the same work
// keeps more resident: about 100 MiB after either round.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORIX_MEDIA_TEST_ASAN 1
#endif
#endif
#ifdef MORIX_MEDIA_TEST_ASAN
constexpr long kVideoChurnKeptKb = 128 * 1024;
#else
constexpr long kVideoChurnKeptKb = 48 * 1024;
#endif

class MediaLifetimeProgramTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.file("game"));
    std::filesystem::copy_file(std::string(MORIX_TEST_DATA_DIR) + "/media/bars.mp4",
                               dir.file("game/bars.mp4"));
    test::SineSpec tone;
    tone.seconds = 0.05;
    write("tone.wav", test::makeSineWave(tone));
    write("tone.ogg", test::makeSineOgg({tone}));
    write("big.png", bigPng());
  }
  void write(const std::string& name, const test::Bytes& bytes) {
    dir.write("game/" + name, std::string(bytes.begin(), bytes.end()));
  }
  // 512 x 512: a megabyte of decoded pixels each.
  static test::Bytes bigPng() {
    test::PngSpec spec;
    spec.width = 512, spec.height = 512;
    spec.rows.resize(512 * 512 * 4);
    for (size_t i = 0; i < spec.rows.size(); ++i) spec.rows[i] = static_cast<unsigned char>(i * 7);
    return test::writePng(spec);
  }
  static std::string dataUrl() {
    test::PngSpec spec;
    spec.width = 2, spec.height = 2;
    spec.rows = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    test::Bytes png = test::writePng(spec);
    std::string out(base64EncodedSize(png.size()), '\0');
    out.resize(base64Encode(out.data(), png.data(), png.size()));
    return "data:image/png;base64," + out;
  }
  // Runs the page and stops the program once it has logged a whole line
  // starting with stopAt (or after frames).
  std::string runGame(const std::string& script, int frames, const std::string& stopAt) {
    std::map<std::string, int> unused;
    return runSampled(script, frames, unused, stopAt);
  }
  // Runs the page like runGame, also counting the program's threads
  // whenever the page asks (sampleThreads) into threads.
  std::string runSampled(const std::string& script, int frames, std::map<std::string, int>& threads,
                         const std::string& stopAt = "LIFE MEDIA done") {
    dir.write("game/main.js", std::string(kLifetimePage) + script);
    std::string args = dir.file("game") + " --frames " + std::to_string(frames) +
                       " --thread-mode " + std::to_string(GetParam()) + " --cache " +
                       dir.file("cache");
    bool stopping = false;
    size_t sampledUpTo = 0;
    int status = -1;
    std::string log = test::runProgramWatched(
        // Under AddressSanitizer freed blocks wait in its quarantine and
        // its allocator keeps freed pages until told to give them back:
        // both would count as growth, so a small quarantine and a prompt
        // return keep the measure meaningful.
        "ALSOFT_DRIVERS=null "
        "ASAN_OPTIONS=\"${ASAN_OPTIONS}:quarantine_size_mb=8:allocator_release_to_os_interval_ms=100\" exec " +
            std::string(MORIX_PROGRAM) + " " + args,
        [&](const std::string& written, pid_t pid) {
          for (size_t at; (at = written.find("LIFE SAMPLE ", sampledUpTo)) != std::string::npos &&
                          written.find('\n', at) != std::string::npos;) {
            sampledUpTo = written.find('\n', at);
            std::string request = written.substr(at + 12, sampledUpTo - at - 12);
            std::string name = request.substr(0, request.find(' '));
            int count = threadCount(pid);
            long kb = residentKbOf(pid);
            // Threads of dropped players may still be on their way out on a
            // busy machine, and their memory goes back at the next trim.
            bool dropped = name == "after" || name == "again";
            for (int i = 0; i < 50 && dropped &&
                            (count > threads["base"] + kThreadAllowance ||
                             (residentKb.count("base") && kb > residentKb["base"] + kVideoChurnKeptKb));
                 ++i) {
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              count = threadCount(pid);
              kb = residentKbOf(pid);
            }
            threads[name] = count;
            residentKb[name] = kb;
            std::ofstream(request.substr(request.find(' ') + 1)) << "sampled";
          }
          size_t stop = written.find(stopAt);
          if (!stopping && stop != std::string::npos && written.find('\n', stop) != std::string::npos) {
            stopping = true;
            kill(pid, SIGTERM);
          }
        },
        status);
    // Stopped at its marker, a loaded machine may end it before its last line.
    if (!stopping) {
      EXPECT_NE(log.find("morix: stopped after"), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("LIFE FAIL"), std::string::npos) << log;
    return log;
  }
  static int threadCount(pid_t pid) {
    std::error_code error;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(tasks, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
      ++n;
    return n;
  }
  static long residentKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field;
    long kb = -1;
    while (status >> field)
      if (field == "VmRSS:") status >> kb;
    return kb;
  }
  static std::string line(const std::string& log, const std::string& start) {
    size_t at = log.find("LIFE " + start);
    if (at == std::string::npos) return "";
    size_t from = at + 5 + start.size();
    return log.substr(from, log.find('\n', from) - from);
  }

  test::ScratchDir dir;
  // The program's resident memory at each sample, in KiB.
  std::map<std::string, long> residentKb;
};

TEST_P(MediaLifetimeProgramTest, DroppedImagesGoWithTheirPixelsAndIds) {
  std::string log = runGame(
      "var url = '" + dataUrl() + "';\n" + R"JS(
images(100, 'big.png', function () {
  settle(function () {
    var base = morixConfig.getUsedMem();
    images(1000, 'big.png', function () {
      images(1000, url, function () {
        settle(function () { setTimeout(function () {
          // Freed pages go back to the system within a second or so.
          var grown = Math.round((morixConfig.getUsedMem() - base) / 1024);
          log('RSS ' + Math.round(base / 1024) + ' ' + Math.round(morixConfig.getUsedMem() / 1024));
          // Ids of collected images come back once the renderer has let go
          // of them: a new image then takes one of the lowest.
          (function probe(tries) {
            var image = new Image();
            image.onload = function () {
              var id = image._native.morixImgId;
              if (id >= 100 && tries > 0) { settle(function () { probe(tries - 1); }); return; }
              log('IMAGES ids ' + (id < 100) + ' ' + id + ' of ' + highestId + ' alive ' + alive() +
                  ' grown ' + (grown < 400) + ' ' + grown);
            };
            image.src = url;
          })(50);
        }, 1500); });
      });
    });
  });
});
)JS",
      5000, "LIFE IMAGES ");
  EXPECT_EQ(line(log, "IMAGES ").substr(0, 9), "ids true ") << log;
  EXPECT_NE(line(log, "IMAGES ").find(" alive 0 grown true "), std::string::npos) << log;
  // Resident memory comes back close to where it was before the churn.
  std::istringstream rss(line(log, "RSS "));
  double base = 0, after = 0;
  ASSERT_TRUE(rss >> base >> after) << log;
  EXPECT_LE(after, base * 1.3) << log;
}

// Sounds and videos played or loaded and dropped, round after round with
// gc(): their players and threads go, memory and video image ids come back.
// (200 sounds and 50 videos; kept small so thread mode 1 runs them quickly.)
TEST_P(MediaLifetimeProgramTest, DroppedSoundsAndVideosReturnThreadsMemoryAndIds) {
  std::map<std::string, int> threads;
  std::string log = runSampled(R"JS(
var firstId = -1;
sounds(20, function () {
  videos(5, function () {
    settle(function () {
      var base = morixConfig.getUsedMem();
      sampleThreads('base', function () {
        sounds(200, function () {
          videos(50, function () {
            settle(function () {
              var grown = Math.round((morixConfig.getUsedMem() - base) / 1024);
              // A new video takes one of the lowest image ids once the
              // renderer has let go of the collected ones; the last players
              // may still be stopping on a busy machine.
              (function probe(tries) {
                var id = document.createElement('video')._native.morixImgId;
                if ((id >= 20 || alive() > 0) && tries > 0) { settle(function () { probe(tries - 1); }); return; }
                log('MEDIA alive ' + alive() + ' grown ' + (grown < 150) + ' ' + grown + ' id ' +
                    (id < 20) + ' ' + id);
                sampleThreads('after', function () { log('MEDIA done'); });
              })(50);
            });
          });
        });
      });
    });
  });
});
)JS",
                               3000, threads);
  EXPECT_NE(log.find("LIFE MEDIA done"), std::string::npos) << log;
  EXPECT_EQ(line(log, "MEDIA ").substr(0, 7), "alive 0") << log;
  EXPECT_NE(line(log, "MEDIA ").find(" grown true "), std::string::npos) << log;
  EXPECT_NE(line(log, "MEDIA ").find(" id true "), std::string::npos) << log;
  ASSERT_EQ(threads.size(), 2u) << log;
  EXPECT_LE(threads["after"], threads["base"] + kThreadAllowance) << log;
}

// A page may drop an element it still waits for: a loading image still
// loads, a looping sound and a playing video keep going.
TEST_P(MediaLifetimeProgramTest, LoadingAndPlayingElementsStayAlive) {
  std::string log = runGame(R"JS(
var refs = {};
(function () {
  var img = new Image();
  img.onload = function () { log('LOADED ' + img.width); };
  img.src = 'big.png';
  var loop = new Audio('tone.wav');
  loop.loop = true;
  loop.play();
  var video = document.createElement('video');
  video.loop = true;
  video.src = 'bars.mp4';
  video.play();
  refs = { image: new WeakRef(img), sound: new WeakRef(loop), video: new WeakRef(video) };
})();
settle(function () {
  setTimeout(function () {
    gc();
    setTimeout(function () {
      log('KEPT ' + !!refs.sound.deref() + ' ' + !!refs.video.deref());
    }, 0);
  }, 300);
});
)JS",
      600, "LIFE KEPT ");
  EXPECT_EQ(line(log, "LOADED "), "512") << log;
  EXPECT_EQ(line(log, "KEPT "), "true true") << log;
}

// The collector hears of decoded samples: effects of a megabyte each that
// the page drops are collected by the collector's own measure, with no gc()
// from the page. The sixty loads go one after another through the decode
// worker: the frame count is only a ceiling for a slowed build, as the run
// ends at its last line.
TEST_P(MediaLifetimeProgramTest, DecodedSoundsPromptTheCollector) {
  test::SineSpec big;
  big.rate = 44100, big.channels = 2, big.seconds = 6;
  test::Bytes wave = test::makeSineWave(big);
  for (int i = 0; i < 60; ++i) write("big" + std::to_string(i) + ".wav", wave);
  std::string log = runGame(R"JS(
var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);
var refs = [];
(function next(i) {
  if (i === 60) {
    setTimeout(function () {
      var kept = refs.filter(function (ref) { return ref.deref(); }).length;
      log('SOUNDS collected ' + (60 - kept));
    }, 0);
    return;
  }
  var audio = new MorixAudio();
  audio.addEventListener('canplaythrough', function () { setTimeout(function () { next(i + 1); }, 0); });
  audio.addEventListener('error', function () { log('FAIL sound ' + i); });
  audio.src = base + 'big' + i + '.wav';
  refs.push(new WeakRef(audio));
})(0);
)JS",
                            2000, "LIFE SOUNDS collected ");
  std::string collected = line(log, "SOUNDS collected ");
  ASSERT_FALSE(collected.empty()) << log;
  EXPECT_GE(std::stoi(collected), 20) << log;
}

// Videos the page empties (pause, no source, load(), as engines do when
// done with one) let their players and threads go at once, while the page
// still holds the elements.
TEST_P(MediaLifetimeProgramTest, EmptiedVideosLetTheirPlayersGo) {
  std::map<std::string, int> threads;
  std::string log = runSampled(R"JS(
var kept = [];
warmUpVideos(start);
function start() { sampleThreads('base', function () {
  var ready = 0;
  for (var i = 0; i < 8; i++) {
    (function (video) {
      video.muted = true;
      kept.push(video);
      video.addEventListener('canplay', function () {
        video.play();
        if (++ready === kept.length) setTimeout(empty, 300);
      });
      video.src = 'bars.mp4';
    })(document.createElement('video'));
  }
  function empty() {
    sampleThreads('playing', function () {
      kept.forEach(function (video) { video.pause(); video.removeAttribute('src'); video.load(); });
      sampleThreads('after', function () {
        log('MEDIA done ' + kept.length + ' ' + kept[0].paused + ' ' + kept[0].networkState);
      });
    });
  }
}); }
)JS",
                               600, threads);
  EXPECT_NE(log.find("LIFE MEDIA done 8 true 0"), std::string::npos) << log;
  ASSERT_EQ(threads.size(), 3u) << log;
  EXPECT_GT(threads["playing"], threads["base"] + kThreadAllowance) << log;
  EXPECT_LE(threads["after"], threads["base"] + kThreadAllowance) << log;
}

// Videos played a moment and paused, then dropped by the page with no
// collection, leave no threads once idle a moment; one kept paused plays on
// from its place when played again, and reads its place and length while
// it rests.
TEST_P(MediaLifetimeProgramTest, IdleVideosLeaveNoThreads) {
  std::map<std::string, int> threads;
  std::string log = runSampled(R"JS(
warmUpVideos(start);
var kept, pausedAt = -1;
function start() { sampleThreads('base', function () {
  var videos = [], ready = 0;
  for (var i = 0; i < 8; i++) {
    var video = document.createElement('video');
    video.muted = true;
    // They play together once all are ready, and pause once the kept one
    // has played a moment: a busy machine readies and starts them slowly,
    // and the 2 s video must have room left to play on.
    video.addEventListener('canplay', function () {
      if (++ready < 8) return;
      videos.forEach(function (each) { each.play(); });
      (function wait() { if (videos[0].currentTime < 0.3) setTimeout(wait, 10); else pauseAll(); })();
    });
    video.src = 'bars.mp4';
    videos.push(video);
  }
  function pauseAll() {
    sampleThreads('playing', function () {
      videos.forEach(function (video) { video.pause(); });
      kept = videos[0];
      pausedAt = kept.currentTime;
      videos = null;
      sampleThreads('after', playAgain);
    });
  }
}); }
function playAgain() {
  log('MEDIA rested ' + (kept.currentTime === pausedAt) + ' ' + kept.duration.toFixed(2) + ' ' + kept.paused +
      ' at ' + pausedAt.toFixed(2));
  var lowest = 99;
  kept.play();
  (function watch() {
    lowest = Math.min(lowest, kept.currentTime);
    if (kept.currentTime < pausedAt + 0.3 && !kept.ended) { setTimeout(watch, 10); return; }
    log('MEDIA done ' + (pausedAt > 0.1) + ' ' + (lowest >= pausedAt - 0.05) + ' ' + !kept.ended);
  })();
}
)JS",
                               3000, threads);
  EXPECT_NE(log.find("LIFE MEDIA rested true 2.00 true"), std::string::npos) << log;
  EXPECT_NE(log.find("LIFE MEDIA done true true true"), std::string::npos) << log;
  ASSERT_EQ(threads.size(), 3u) << log;
  EXPECT_GT(threads["playing"], threads["base"] + kThreadAllowance) << log;
  EXPECT_LE(threads["after"], threads["base"] + kThreadAllowance) << log;
}

// Videos played a moment, paused, taken out and dropped, a dozen of them
// with a few at a time, give back their threads and their memory: what
// stays after the first ones (libraries, registries) is paid once, so a
// second round of as many leaves the program within the same bound.
TEST_P(MediaLifetimeProgramTest, PlayedAndDroppedVideosGiveBackThreadsAndMemory) {
  std::map<std::string, int> threads;
  std::string log = runSampled(R"JS(
function churn(count, then) {
  var made = 0, gone = 0;
  (function wave() {
    for (var k = 0; k < 4 && made < count; k++, made++) {
      (function (video) {
        video.muted = true;
        video.addEventListener('canplay', function () { video.play(); }, { once: true });
        video.addEventListener('playing', function () {
          setTimeout(function () { video.pause(); video.remove(); if (++gone === count) setTimeout(then, 1000); }, 300);
        }, { once: true });
        video.addEventListener('error', function () { log('FAIL video error'); }, { once: true });
        video.src = 'bars.mp4';
        document.body.appendChild(video);
      })(document.createElement('video'));
    }
    if (made < count) setTimeout(wave, 200);
  })();
}
warmUpVideos(function () {
  sampleThreads('base', function () {
    churn(12, function () {
      sampleThreads('after', function () {
        churn(12, function () { sampleThreads('again', function () { log('MEDIA done'); }); });
      });
    });
  });
});
)JS",
                               6000, threads);
  EXPECT_NE(log.find("LIFE MEDIA done"), std::string::npos) << log;
  ASSERT_EQ(threads.size(), 3u) << log;
  EXPECT_LE(threads["after"], threads["base"] + kThreadAllowance) << log;
  EXPECT_LE(threads["again"], threads["base"] + kThreadAllowance) << log;
  std::string grown = std::to_string(residentKb["after"] - residentKb["base"]) + " then " +
                      std::to_string(residentKb["again"] - residentKb["base"]) + " KiB";
  std::cout << "resident memory grew " << grown << std::endl;
  EXPECT_LE(residentKb["after"] - residentKb["base"], kVideoChurnKeptKb) << grown;
  EXPECT_LE(residentKb["again"] - residentKb["base"], kVideoChurnKeptKb) << grown;
}

INSTANTIATE_TEST_SUITE_P(Modes, MediaLifetimeProgramTest, testing::Values(1, 2),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

} // namespace
} // namespace zelo
