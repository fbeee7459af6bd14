// Games that play video run in the real morix program on the committed
// test pattern (2 s, 160x120 H.264 colour bars with a 1 kHz AAC tone); what
// they see is logged and checked, frames are read back from GL.
#include "NpmPackage.h"
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zelo {
namespace {

// Writes a page script into a scratch game folder, runs the morix program on it and judges the run
// by the text the page logged. Each test hands its JavaScript to runGame, which returns the log;
// at, count and barsIn then search that log for "event ..." lines, so the strings in a script and
// in its expectations have to change together. Scripts that need pixels from a video can start
// with kDrawVideo, whose barsOf prints seven r,g,b triples for expectBars to compare with kBars. A
// run ends at its "event done" marker or, where no marker is given, after its number of frames.
std::string clipPath() { return std::string(MORIX_TEST_DATA_DIR) + "/media/bars.mp4"; }

// GoogleTest builds a new fixture object for each test, so tests do not share dir. Several runGame
// calls inside one test do share it: the clip, other copied files and the cache folder stay from
// one run to the next, and only main.js is written again.
class VideoProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder has to exist before the copy, since copy_file does not create parent directories.
    std::filesystem::create_directories(dir.file("game"));
    // This overload throws when the clip is missing or the target already exists, which fails the
    // test before any program is started.
    std::filesystem::copy_file(clipPath(), dir.file("game/bars.mp4"));
  }
  // With until given, the run stops (as on SIGTERM) once the page has
  // logged it, and frames only bound a run that never does: the page waits
  // for its events, however slow the machine, never for a time.
  std::string runGame(const std::string& script, int frames, int threadMode = 2,
                      const std::string& until = "") {
    dir.write("game/main.js", script);
    // The cache goes into the scratch folder too, so a test can look through what the program
    // stored, as SourcesQueueBehindARunningDownload does.
    std::string args = dir.file("game") + " --frames " + std::to_string(frames) + " --thread-mode " +
                       std::to_string(threadMode) + " --cache " + dir.file("cache");
    bool stopped = false;
    std::string log = test::everyLine(test::runProgramToMarker(MORIX_PROGRAM, args, until, stopped));
    // A run that did not end at the marker has to report that it used up its frames, so a crash or
    // an early exit fails here. The checks are EXPECT, not ASSERT: the log is still returned and
    // the caller's own checks add to the picture.
    if (!stopped) EXPECT_NE(log.find("morix: stopped after"), std::string::npos) << log;
    // The whole log is searched, the page's own lines included, so a script must not log the word
    // "exception" itself.
    EXPECT_EQ(log.find("exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    return log;
  }
  // Position of the first match, npos when there is none. Since the log grows in the order things
  // happen, comparing two positions compares the order of two events.
  static size_t at(const std::string& log, const std::string& line) { return log.find(line); }
  // Counts plain substring matches, not whole lines: "event ended" is also found at the start of a
  // longer line, but not in "event finished ended true", where another word comes between.
  static size_t count(const std::string& log, const std::string& line) {
    size_t n = 0;
    for (size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1)) ++n;
    return n;
  }

  test::ScratchDir dir;
};

// The seven bars across the top of the picture, in order.
const int kBars[7][3] = {{190, 190, 190}, {190, 190, 0}, {0, 190, 190}, {0, 190, 0},
                         {190, 0, 190},   {190, 0, 0},   {0, 0, 190}};

// Script prefix that leaves gl, prog, quad and tex as globals. barsOf uploads the video's current
// picture into the shared tex; barsOfTexture draws any texture over the whole buffer and reads one
// pixel from the middle of each seventh of the width. On a buffer 160 wide the first read is at
// floor(0.5 / 7 * 160) = 11 and the last at floor(6.5 / 7 * 160) = 148. Drawing and reading sit in
// one call, so no frame can be presented between them. Names declared here must not be reused by
// the script that follows.
const char* kDrawVideo = R"(
  var canvas = document.createElement('canvas');
  canvas.width = innerWidth; canvas.height = innerHeight;
  var gl = canvas.getContext('webgl');
  function shader(type, source) {
    var s = gl.createShader(type); gl.shaderSource(s, source); gl.compileShader(s); return s;
  }
  var prog = gl.createProgram();
  gl.attachShader(prog, shader(gl.VERTEX_SHADER,
    'attribute vec2 pos; varying vec2 uv; void main() { uv = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }'));
  gl.attachShader(prog, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; varying vec2 uv; uniform sampler2D tex; void main() { gl_FragColor = texture2D(tex, uv); }'));
  gl.linkProgram(prog);
  var quad = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, quad);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  function newTexture() {
    var t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return t;
  }
  var tex = newTexture();
  function barsOf(video) {
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, video);
    return barsOfTexture(tex);
  }
  // The top of the picture is at the bottom of the buffer.
  function barsOfTexture(t) {
    gl.bindTexture(gl.TEXTURE_2D, t);
    var w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    gl.viewport(0, 0, w, h);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.useProgram(prog);
    gl.bindBuffer(gl.ARRAY_BUFFER, quad);
    var where = gl.getAttribLocation(prog, 'pos');
    gl.enableVertexAttribArray(where);
    gl.vertexAttribPointer(where, 2, gl.FLOAT, false, 0, 0);
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    var out = [];
    for (var i = 0; i < 7; i++) {
      var px = new Uint8Array(4);
      gl.readPixels(Math.floor((i + 0.5) / 7 * w), Math.floor(0.15 * h), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      out.push(px[0] + ',' + px[1] + ',' + px[2]);
    }
    return out.join(' ');
  }
)";

// Reads the triples that follow the first occurrence of the label, up to the end of that line:
// "bars 190,190,190 190,190,0" gives two entries of three numbers. A missing label gives an empty
// list, which the caller sees as a wrong count.
std::vector<std::vector<int>> barsIn(const std::string& log, const std::string& label) {
  std::vector<std::vector<int>> bars;
  size_t p = log.find(label);
  if (p == std::string::npos) return bars;
  // When the label is on a last line without a newline, find gives npos and the length stays huge;
  // substr cuts it to the end of the log.
  std::istringstream in(log.substr(p + label.size(), log.find('\n', p) - p - label.size()));
  std::string triple;
  while (in >> triple && bars.size() < 7) {
    std::vector<int> rgb(3);
    // A triple with fewer than three numbers is dropped rather than kept with zeros, so damaged
    // output shows up as too few bars.
    if (std::sscanf(triple.c_str(), "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) == 3) bars.push_back(rgb);
  }
  return bars;
}

// The seven bars read back after the label, each near its colour.
void expectBars(const std::string& log, const std::string& label) {
  std::vector<std::vector<int>> bars = barsIn(log, label);
  // Has to come before the loop, which indexes up to bars[6]. ASSERT leaves only this helper: the
  // calling test goes on with its next check.
  ASSERT_EQ(bars.size(), 7u) << label << log;
  // With a tolerance of 24 a channel of 190 may read 166 to 214 and one of 0 at most 24. The
  // ranges do not meet, and any two bars differ by 190 in some channel, so one bar cannot pass for
  // another.
  for (int i = 0; i < 7; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(bars[i][c], kBars[i][c], 24) << label << " bar " << i;
}

// The page polls currentTime every 16 ms and takes a fall of more than 0.5 s since the last poll
// as a loop: from 1.98 to 0.01 counts, ordinary playback does not. At the second loop it turns
// looping off and seeks to 1.5, so the clip runs out about half a second later and its "ended"
// handler logs the marker.
TEST_F(VideoProgramTest, BrowserVideoPlaysLoopsSeeksAndReachesATexture) {
  std::string log = runGame(std::string(kDrawVideo) + R"(
    var v = document.createElement('video');
    function log(text) { console.log('event ' + text); }
    var ends = 0;
    ['loadedmetadata', 'canplay', 'play', 'ended', 'error'].forEach(function (type) {
      v.addEventListener(type, function () { log(type); });
    });
    log('before ' + v.readyState + ' ' + v.duration + ' ' + (v instanceof HTMLVideoElement) +
        ' ' + v.canPlayType('video/mp4') + '|' + v.canPlayType('video/webm') + '|');
    v.loop = true;
    v.src = 'bars.mp4';
    v.play().then(function () { log('promise ' + v.readyState); });
    v.addEventListener('canplay', function () {
      log('size ' + v.videoWidth + 'x' + v.videoHeight + ' duration ' + v.duration.toFixed(2));
    });
    var textured = false, wrapped = 0, last = 0;
    setInterval(function () {
      var time = v.currentTime;
      if (!textured && time >= 1.0) {
        textured = true;
        log('frame at ' + time.toFixed(1) + ' bars ' + barsOf(v));
      }
      if (time + 0.5 < last && ++wrapped === 2) {
        log('looped twice, ended ' + v.ended + ' paused ' + v.paused);
        v.loop = false;
        v.currentTime = 1.5;
        var since = performance.now();
        setTimeout(function () {
          var went = (performance.now() - since) / 1000;
          log('seeked ' + (v.currentTime >= 1.5 && v.currentTime < 1.6 + went) + ' paused ' + v.paused);
        }, 100);
      }
      last = time;
    }, 16);
    v.addEventListener('ended', function () {
      log('finished ended ' + v.ended + ' paused ' + v.paused);
      log('done');
    });
  )", 1800, 2, "event done\n");
  // Logged before any source is set, hence ready state 0 and a duration of NaN.
  EXPECT_NE(at(log, "event before 0 NaN true maybe||"), std::string::npos) << log;
  size_t metadata = at(log, "event loadedmetadata");
  // Stops the test when the line is absent, because the order checks below need a real position.
  ASSERT_NE(metadata, std::string::npos) << log;
  EXPECT_LT(metadata, at(log, "event canplay"));
  EXPECT_LT(at(log, "event canplay"), at(log, "event promise 4"));
  EXPECT_NE(at(log, "event size 160x120 duration 2.00"), std::string::npos) << log;
  expectBars(log, " bars ");
  EXPECT_NE(at(log, "event looped twice, ended false paused false"), std::string::npos) << log;
  // The page accepts 1.5 up to 1.6 plus the time really passed since the seek: a timer that fires
  // after 0.12 s allows anything below 1.72, so a late timer is not taken for a wrong seek.
  EXPECT_NE(at(log, "event seeked true paused false"), std::string::npos) << log;
  // Exactly one: the two passes made while loop was set must not raise "ended", only the last pass
  // after it was cleared.
  EXPECT_EQ(count(log, "event ended"), 1u) << log;
  EXPECT_NE(at(log, "event finished ended true paused true"), std::string::npos) << log;
  EXPECT_EQ(count(log, "event error"), 0u) << log;
}

// Thread mode 1 hands the video image to the render side at once; a new
// source starts over from ready state 0, and so does the same one again
// (paused: it loads again, as in a browser).
TEST_F(VideoProgramTest, ANewSourceStartsOverInThreadModeOne) {
  // The same clip under a second name makes the next load a different source; setting again.mp4
  // once more later is then the case of an unchanged one.
  std::filesystem::copy_file(clipPath(), dir.file("game/again.mp4"));
  // loads goes up at each canplay and textured catches up once that load's picture is read, so the
  // timer does nothing while a new source is loading. Each load is read after 0.5 s of playback;
  // the first read then sets the second source, and the second read sets the same source again.
  std::string log = runGame(std::string(kDrawVideo) + R"(
    function log(text) { console.log('event ' + text); }
    var v = document.createElement('video');
    var loads = 0, textured = 0;
    v.addEventListener('canplay', function () {
      log('canplay ' + (++loads) + ' ' + v.readyState);
      v.play();
    });
    v.src = 'bars.mp4';
    setInterval(function () {
      if (textured >= loads || v.currentTime < 0.5) return;
      textured = loads;
      log('frame ' + loads + ' bars ' + barsOf(v));
      if (loads === 1) {
        v.src = 'again.mp4';
        log('reloaded ' + v.readyState);
      } else {
        v.src = 'again.mp4';
        log('same ' + v.readyState + ' ' + v.paused);
        log('done');
      }
    }, 16);
  )", 1800, 1, "event done\n");
  EXPECT_NE(at(log, "event canplay 1 4"), std::string::npos) << log;
  // The page reads readyState in the same turn as it assigns src, so the drop to 0 has to be
  // immediate and not wait for a later event.
  EXPECT_NE(at(log, "event reloaded 0"), std::string::npos) << log;
  EXPECT_NE(at(log, "event canplay 2 4"), std::string::npos) << log;
  // The video was playing when the same source was set again, so "true" shows that the assignment
  // itself paused it.
  EXPECT_NE(at(log, "event same 0 true"), std::string::npos) << log;
  for (const char* label : {"frame 1 bars ", "frame 2 bars "}) expectBars(log, label);
}

// Four videos, each given its texture when it can play and updated every
// frame after: the texture holds the first frame at once, and every update
// succeeds, whichever thread draws; elements dropped and collected on the
// way take nothing of the others with them.
TEST_F(VideoProgramTest, TexturesMadeAtCanplayHoldFramesInBothThreadModes) {
  for (int mode : {1, 2}) {
    // Names the mode in each failure below, also in those raised inside runGame and expectBars,
    // which know nothing of it.
    SCOPED_TRACE("thread mode " + std::to_string(mode));
    // texSubImage2D needs storage that texImage2D made, so a texture enters the list only after
    // its canplay upload. The videos may get ready in any order; forEach skips the slots still
    // unset. The second reading waits until all four are past 0.5 s and comes right after that
    // frame's updates. Every tenth frame an element is made and dropped and gc() is called, so
    // collection happens between updates.
    std::string log = runGame(std::string(kDrawVideo) + R"(
      function log(text) { console.log('event ' + text); }
      var videos = [], textures = [], failed = [0, 0, 0, 0], shown = false, frames = 0;
      [0, 1, 2, 3].forEach(function (i) {
        var v = document.createElement('video');
        v.loop = true;
        v.addEventListener('canplay', function () {
          var t = newTexture();
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, v);
          log('canplay ' + i + ' error ' + gl.getError() + ' bars ' + barsOfTexture(t));
          textures[i] = t;
          v.play();
        });
        v.src = 'bars.mp4';
        videos.push(v);
      });
      function frame() {
        if (++frames % 10 === 0) {
          document.createElement('video');
          gc();
        }
        textures.forEach(function (t, i) {
          gl.bindTexture(gl.TEXTURE_2D, t);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, videos[i]);
          if (gl.getError() !== gl.NO_ERROR) failed[i]++;
        });
        var playing = videos.filter(function (v) { return v.currentTime > 0.5; }).length;
        if (!shown && playing === 4) {
          shown = true;
          textures.forEach(function (t, i) { log('playing ' + i + ' bars ' + barsOfTexture(t)); });
          log('failed updates ' + failed.join(','));
          log('done');
        }
        requestAnimationFrame(frame);
      }
      requestAnimationFrame(frame);
    )", 1800, mode, "event done\n");
    // The label contains "error 0", so a failed first upload leaves the label unfound and is
    // reported as zero bars.
    for (int i = 0; i < 4; ++i) {
      std::string video = std::to_string(i);
      expectBars(log, "event canplay " + video + " error 0 bars ");
      expectBars(log, "event playing " + video + " bars ");
    }
    // One counter for each video in order: 0,0,2,0 in the log would mean two failed updates of
    // video 2.
    EXPECT_NE(at(log, "event failed updates 0,0,0,0\n"), std::string::npos) << log;
  }
}

// A video element takes its source as a browser's does (a <source> child,
// the "src" attribute), has the state constants, calls a frame callback at
// each new picture of the clip with its metadata (30 a second, not the
// display's 60: at most the clip's 60 frames in its 2 s, each a frame's time
// or more after the one before), and after "ended" a seek holds the new
// place paused until play goes on from it.
TEST_F(VideoProgramTest, VideoElementsLoadAndReportFramesAsInABrowser) {
  for (int mode : {1, 2}) {
    // A frame callback fires once, so onFrame asks again until the clip has ended. last starts at
    // -1 to let a first frame at time 0 through; after it the next must be at 1/30 - 0.002 = 0.031
    // s or later, so a repeat at 0.017 s clears ordered. The comparisons are negated so that a
    // missing or NaN value clears it too. The listeners are set with once, or playing on after the
    // seek to a second "ended" would start the sequence again.
    std::string log = runGame(R"(
      function log(text) { console.log('event ' + text); }
      var a = document.createElement('video'), source = document.createElement('source');
      source.src = 'bars.mp4';
      source.type = 'video/mp4';
      a.muted = true;
      a.appendChild(source);
      var b = document.createElement('video');
      b.setAttribute('muted', '');
      b.setAttribute('src', 'bars.mp4');
      log('constants ' + a.HAVE_ENOUGH_DATA + ' ' + HTMLVideoElement.HAVE_FUTURE_DATA + ' ' +
          HTMLMediaElement.NETWORK_LOADING + ' muted ' + b.muted);
      b.addEventListener('canplay', function () { log('b ready ' + b.readyState); }, { once: true });
      var frames = 0, last = -1, lastPresented = 0, ordered = true, sized = true;
      function onFrame(now, frame) {
        frames++;
        if (!(frame.mediaTime >= last + 1 / 30 - 0.002) || !(frame.presentedFrames > lastPresented)) ordered = false;
        if (frame.width !== 160 || frame.height !== 120) sized = false;
        last = frame.mediaTime;
        lastPresented = frame.presentedFrames;
        if (!a.ended) a.requestVideoFrameCallback(onFrame);
      }
      a.addEventListener('canplay', function () {
        log('a ready ' + a.readyState + ' ' + /bars.mp4$/.test(a.currentSrc));
        a.requestVideoFrameCallback(onFrame);
        a.play();
      }, { once: true });
      a.addEventListener('ended', function () {
        log('frames ' + (frames > 15) + ' ' + (frames <= 61) + ' ' + frames + ' ' + ordered + ' ' + sized);
        a.currentTime = 0.7;
        setTimeout(function () {
          log('after the seek ' + a.currentTime.toFixed(2) + ' ' + a.paused);
          a.play();
          var since = performance.now();
          setTimeout(function () {
            var went = (performance.now() - since) / 1000;
            log('went on from 0.7 ' + (a.currentTime > 0.75 && a.currentTime < 0.8 + went));
            log('done');
          }, 300);
        }, 500);
      }, { once: true });
    )", 1800, mode, "event done\n");
    // The three numbers are read from an instance, from HTMLVideoElement and from
    // HTMLMediaElement, so the constants must be reachable in all three places. The muted value
    // comes from the attribute, not the property.
    EXPECT_NE(at(log, "event constants 4 3 2 muted true"), std::string::npos) << mode << log;
    EXPECT_NE(at(log, "event a ready 4 true"), std::string::npos) << mode << log;
    EXPECT_NE(at(log, "event b ready 4"), std::string::npos) << mode << log;
    size_t frames = at(log, "event frames true true ");
    // Without this stop a missing line would make the substr below throw.
    ASSERT_NE(frames, std::string::npos) << mode << log;
    std::string line = log.substr(frames, log.find('\n', frames) - frames);
    // The number of frames varies, so the line is checked from both ends: in "event frames true
    // true 58 true true" the search above covers the two bounds, and the last ten characters are
    // the order and size results.
    EXPECT_EQ(line.substr(line.size() - 10), " true true") << mode << log;
    // Read half a second after the seek, so an unchanged 0.70 shows that the video held its place.
    EXPECT_NE(at(log, "event after the seek 0.70 true"), std::string::npos) << mode << log;
    EXPECT_NE(at(log, "event went on from 0.7 true"), std::string::npos) << mode << log;
  }
}

// PixiJS 7 from npm builds its video texture as a <video> with <source>
// children and waits for the element's readiness constants; the texture
// then draws the clip's bars, read back from GL.
TEST_F(VideoProgramTest, PixiVideoTextureFromSourceChildrenShowsFrames) {
  // The version is part of the folder the file is kept in, so naming another version fetches it
  // anew instead of reading the old copy.
  std::string pixi = test::npmPackageFile("pixi.js@7.4.2", "dist/pixi.min.js");
  // A machine that cannot fetch the package skips the test rather than failing it.
  if (pixi.empty()) GTEST_SKIP() << "pixi.js could not be fetched from npm";
  // The library is placed ahead of the script in the same main.js, which makes PIXI available to
  // it. No marker is given, so the run lasts 300 frames, and loading, the 500 ms wait and the
  // reading have to fit into them. The sprite is drawn upright, so row 110 of 120, counted from
  // the bottom, lies in the bars at the top, whereas barsOfTexture finds them low in the buffer.
  std::string log = runGame(pixi + R"(
    function log(text) { console.log('event ' + text); }
    var app = new PIXI.Application({ width: 160, height: 120, backgroundColor: 0 });
    document.body.appendChild(app.view);
    var resource = new PIXI.VideoResource(['bars.mp4'], { crossorigin: false });
    resource.source.muted = true;
    var texture = new PIXI.Texture(new PIXI.BaseTexture(resource));
    var sprite = new PIXI.Sprite(texture);
    sprite.width = 160;
    sprite.height = 120;
    app.stage.addChild(sprite);
    texture.baseTexture.on('loaded', function () {
      log('loaded ' + texture.width + 'x' + texture.height + ' ' + resource.source.childNodes[0].tagName);
      setTimeout(readBars, 500);
    });
    function readBars() {
      app.renderer.render(app.stage);
      var gl = app.renderer.gl, pixel = new Uint8Array(4), bars = [];
      for (var i = 0; i < 7; i++) {
        gl.readPixels(Math.floor((i + 0.5) * 160 / 7), 110, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        bars.push(pixel[0] + ',' + pixel[1] + ',' + pixel[2]);
      }
      log('bars ' + bars.join(' '));
    }
  )", 300);
  EXPECT_NE(at(log, "event loaded 160x120 SOURCE"), std::string::npos) << log;
  size_t line = at(log, "event bars ");
  ASSERT_NE(line, std::string::npos) << log;
  // 11 is the length of "event bars ", so the stream starts at the first number and ends with the
  // line.
  std::istringstream bars(log.substr(line + 11, log.find('\n', line) - line - 11));
  // Walks the expected bars and the logged numbers in step; a line with fewer than seven triples
  // stops the test at the first one lacking. A tolerance of 40 takes 150 to 230 for 190 and at
  // most 40 for 0, which still keeps the bars apart.
  for (const auto& bar : kBars) {
    int r = -1, g = -1, b = -1;
    char comma;
    ASSERT_TRUE(bars >> r >> comma >> g >> comma >> b) << log;
    EXPECT_NEAR(r, bar[0], 40) << log;
    EXPECT_NEAR(g, bar[1], 40) << log;
    EXPECT_NEAR(b, bar[2], 40) << log;
  }
}

// Uses MorixVideo directly: an event reaches the function given to _setDispatchEventFunc only if
// its name was added with addEvent. Five independent chains count pending down, and the marker is
// logged when the last is through.
TEST_F(VideoProgramTest, MorixVideoMembersErrorsAndRelease) {
  // This file exists but holds no video, so it fails in the player, while missing.mp4 fails in the
  // download; the two are told apart by their log lines below.
  dir.write("game/broken.mp4", std::string(3000, 'x'));
  // failed lets each name count once, so a repeated error cannot bring pending to 0 early. Setting
  // the dispatch function again replaces the first one, which is why v's lines carry "paused".
  // ends is assigned after the handler that uses it is written, but before any event can call it.
  std::string log = runGame(R"(
    function log(text) { console.log('event ' + text); }
    // Done once both failures, the release, the loop's pause and the
    // collection are in.
    var pending = 5, failed = {};
    function finished() { if (--pending === 0) log('done'); }
    function watch(name, video) {
      video._setDispatchEventFunc(function (event) {
        log(name + ' ' + event);
        if (event === 'error' && !failed[name]) {
          failed[name] = true;
          finished();
        }
      });
      ['loadedmetadata', 'canplay', 'ended', 'error'].forEach(function (e) { video.addEvent(e); });
      return video;
    }
    var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);
    var v = new MorixVideo();
    log('types ' + [v.canPlayType('video/mp4'), v.canPlayType('video/MP4'), v.canPlayType('video/webm'),
                     v.canPlayType('video/mp4; codecs=avc1')].join(','));
    v.x = 5; v.y = 6; v.width = 320; v.height = 240;
    log('box ' + [v.x, v.y, v.width, v.height].join(','));
    v.volume = 1.5; log('volume ' + v.volume);
    v.volume = -0.2; log('volume ' + v.volume);
    log('empty ' + v.readyState + ' ' + v.duration + ' ' + v.paused + ' ' + (v.morixImgId >= 0));
    v.addEvent('canplay'); v.addEvent('canplay'); v.removeEvent('canplay'); v.removeEvent('never');
    v._setDispatchEventFunc(function (event) { log('v ' + event + ' ' + this.readyState); });
    v.play();
    v.currentSrc = base + 'bars.mp4';
    log('src ' + (v.src === base + 'bars.mp4'));
    watch('missing', new MorixVideo()).src = base + 'missing.mp4';
    watch('broken', new MorixVideo()).src = base + 'broken.mp4';
    v._setDispatchEventFunc(function (event) {
      log('v ' + event + ' ' + this.readyState + ' paused ' + this.paused);
      if (event !== 'canplay') return;
      this.play();
      var self = this;
      (function whenPlaying() {
        if (self.paused || self.currentTime <= 0.1) { setTimeout(whenPlaying, 20); return; }
        log('playing ' + !self.paused + ' ' + (self.currentTime > 0.1));
        self._releaseHandler();
        self.play();
        log('released ' + [self.paused, self.readyState, self.duration, self.currentTime, self.volume,
                           self.videoWidth].join(','));
        finished();
      })();
    });
    // Looping, every pass ends with "ended" and playback starts over.
    var looping = new MorixVideo();
    looping.addEvent('ended');
    looping._setDispatchEventFunc(function () {
      log('loop ended ' + this.readyState);
      if (++ends === 2) {
        this.pause();
        log('loop paused ' + this.paused);
        finished();
      }
    });
    var ends = 0;
    looping.loop = true;
    looping.autoplay = true;
    looping.src = base + 'bars.mp4';
    // A video collected while it plays stops and hears nothing more.
    (function () {
      var lost = watch('lost', new MorixVideo());
      lost.autoplay = true;
      lost.src = base + 'bars.mp4';
    })();
    setTimeout(function () { gc(); log('collected'); finished(); }, 300);
  )", 1800, 2, "event done\n");
  // The answers are booleans here, not the "maybe" of the video element, and only the exact type
  // matches: capitals or a codecs part give false.
  EXPECT_NE(at(log, "event types true,false,false,false"), std::string::npos) << log;
  // The page pauses at the second "ended", so a third would mean that the loop went on after
  // pause.
  EXPECT_EQ(count(log, "event loop ended 4"), 2u) << log;
  EXPECT_NE(at(log, "event loop paused true"), std::string::npos) << log;
  // x and y were set to 5 and 6 but read back as 0; width and height keep what they were given.
  EXPECT_NE(at(log, "event box 0,0,320,240"), std::string::npos) << log;
  // Volume is held between 0 and 1: 1.5 becomes 1 and -0.2 becomes 0. The newline keeps "volume 1"
  // from matching "volume 1.5".
  EXPECT_NE(at(log, "event volume 1\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "event volume 0\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "event empty 0 NaN true true"), std::string::npos) << log;
  EXPECT_NE(at(log, "event src true"), std::string::npos) << log;
  // "canplay" was added twice and removed once and still arrives. The play() called before there
  // was a source does not carry over: the video is paused when it gets ready.
  EXPECT_NE(at(log, "event v canplay 4 paused true"), std::string::npos) << log;
  // v never added this event, so it must not be delivered even though the clip loads.
  EXPECT_EQ(at(log, "event v loadedmetadata"), std::string::npos) << log;
  EXPECT_NE(at(log, "event playing true true"), std::string::npos) << log;
  // Paused is false because play() was called after the release; the other values are 0, the
  // duration too, which was NaN before a source was set.
  EXPECT_NE(at(log, "event released false,0,0,0,0,0"), std::string::npos) << log;
  EXPECT_NE(at(log, "event missing error"), std::string::npos) << log;
  // A failed download is reported once and not tried again by itself.
  EXPECT_EQ(count(log, "VideoCache::onResError"), 1u) << log;
  // The player's own message for broken.mp4.
  EXPECT_NE(at(log, "PlayerItem has error : "), std::string::npos) << log;
  EXPECT_NE(at(log, "event broken error"), std::string::npos) << log;
  EXPECT_NE(at(log, "event collected"), std::string::npos) << log;
}

// A source set while a download runs no longer waits for it; one given up
// before its download starts is never fetched and never answers; a download
// given up goes on for another video that waits for it; the player opens
// only the source current when the last one is in, and each file is cached
// once.
TEST_F(VideoProgramTest, SourcesQueueBehindARunningDownload) {
  test::LoopbackHttpServer server;
  // Without a running server no URL below could answer, so the test stops here.
  ASSERT_TRUE(server.running());
  std::string clip = test::ScratchDir::read(clipPath());
  // Both names serve the same bytes; only the file names in the cache tell the downloads apart.
  server.writeFile("first.mp4", clip);
  server.writeFile("second.mp4", clip);
  // The three sources are set in one turn, so the second and third arrive before the first can
  // finish. twin asks for exactly the first URL, rate included, and so waits for the download v
  // gave up. After both have answered, the page waits 500 ms more before the marker, so that a
  // late or repeated event would still be in the log and be counted.
  std::string log = runGame(R"(
    function log(text) { console.log('event ' + text); }
    var v = new MorixVideo();
    v.addEvent('canplay');
    v.addEvent('error');
    // Done once the current source and the twin can play.
    var pending = 2;
    function answered() { if (--pending === 0) setTimeout(function () { log('done'); }, 500); }
    v._setDispatchEventFunc(function (event) { log('queue ' + event + ' ' + this.videoWidth); answered(); });
    v.src = ')" + server.url("/files/first.mp4?rate=20000") + R"(';
    v.src = ')" + server.url("/files/missing.mp4") + R"(';
    v.src = ')" + server.url("/files/second.mp4") + R"(';
    var twin = new MorixVideo();
    twin.addEvent('canplay');
    twin._setDispatchEventFunc(function (event) { log('twin ' + event); answered(); });
    twin.src = ')" + server.url("/files/first.mp4?rate=20000") + R"(';
  )", 1800, 2, "event done\n");
  EXPECT_EQ(count(log, "event queue canplay 160"), 1u) << log;
  // missing.mp4 would fail if it were fetched, so no error shows that it was skipped.
  EXPECT_EQ(count(log, "event queue error"), 0u) << log;
  EXPECT_EQ(count(log, "event twin canplay"), 1u) << log;
  std::vector<std::string> cached;
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir.file("cache")))
    if (entry.path().extension() == ".mp4") cached.push_back(entry.path().filename().string());
  // Sorts by what follows the first underscore, since the part before it is not known here:
  // "b_first.mp4" comes before "a_second.mp4". A name without an underscore would make substr
  // throw.
  std::sort(cached.begin(), cached.end(), [](const std::string& a, const std::string& b) {
    return a.substr(a.find('_')) < b.substr(b.find('_'));
  });
  // Two files: first.mp4 once although two videos asked for it, second.mp4, and nothing for
  // missing.mp4. It also guards the two index accesses below.
  ASSERT_EQ(cached.size(), 2u) << log;
  EXPECT_NE(cached[0].find("_first.mp4"), std::string::npos);
  EXPECT_NE(cached[1].find("_second.mp4"), std::string::npos);
}

} // namespace
} // namespace zelo
