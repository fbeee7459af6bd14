// Audio and video elements as games use them, in the real morix program in
// both thread modes: many sounds played and paused while the collector
// runs, sources that cannot be played, and the events a page sees.
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace zelo {
namespace {

struct PageRun {
  std::string log;
  int status = -1;
  bool finished = false;
};

class MediaElementProgramTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.file("game"));
    writeTones("tone", 0.3);
  }
  // A sine of the length as stem.wav, stem.ogg and stem.mp3.
  void writeTones(const std::string& stem, double seconds) {
    test::SineSpec tone;
    tone.seconds = seconds;
    write(stem + ".wav", test::makeSineWave(tone));
    write(stem + ".ogg", test::makeSineOgg({tone}));
    tone.rate = 44100;
    write(stem + ".mp3", test::makeSineMp3(tone));
  }
  // Bytes no decoder takes for media, the same for a seed.
  static test::Bytes noiseBytes(size_t size, unsigned seed) {
    test::Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);
    return bytes;
  }
  void copyBars() {
    std::filesystem::copy_file(std::string(MORIX_TEST_DATA_DIR) + "/media/bars.mp4", dir.file("game/bars.mp4"));
  }
  void write(const std::string& name, const test::Bytes& bytes) {
    dir.write("game/" + name, std::string(bytes.begin(), bytes.end()));
  }
  // Runs the page until it logs a whole line starting with marker (then
  // stops it as SIGTERM does), or to the end of its frames.
  PageRun runPage(const std::string& script, const std::string& marker, int frames = 3000) {
    dir.write("game/main.js", script);
    PageRun run;
    std::string command = "ALSOFT_DRIVERS=null exec " + std::string(MORIX_PROGRAM) + " " +
                          dir.file("game") + " --frames " + std::to_string(frames) +
                          " --thread-mode " + std::to_string(GetParam()) + " --cache " +
                          dir.file("cache");
    run.log = test::runProgramWatched(
        command,
        [&](const std::string& written, pid_t pid) {
          size_t at = written.find(marker);
          if (run.finished || at == std::string::npos || written.find('\n', at) == std::string::npos)
            return;
          run.finished = true;
          kill(pid, SIGTERM);
        },
        run.status);
    return run;
  }
  static bool exitedCleanly(const PageRun& run) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
  }
  static std::string line(const std::string& log, const std::string& start) {
    size_t at = log.find(start);
    if (at == std::string::npos) return "";
    return log.substr(at, log.find('\n', at) - at);
  }

  test::ScratchDir dir;
};

// Hundreds of WAV, Ogg and MP3 elements, dropped by the page as soon as
// made, each played once ready and paused a moment later, while garbage
// makes the collector run: none is collected with an event on its way and
// the program ends normally.
TEST_P(MediaElementProgramTest, PlayedAndPausedSoundsOfMixedKindsNeverCrash) {
  PageRun run = runPage(R"JS(
var sources = ['tone.wav', 'tone.ogg', 'tone.mp3'], count = 450, made = 0, ready = 0, failed = 0, paused = 0;
function finish() { if (paused + failed === count) console.log('CHURN done ' + ready + ' ' + failed); }
function burst() {
  for (var k = 0; k < 30 && made < count; k++) (function (audio) {
    made++;
    audio.addEventListener('canplaythrough', function () {
      ready++;
      audio.play().catch(function () {});
      setTimeout(function () { audio.pause(); paused++; finish(); }, 150);
    }, { once: true });
    audio.addEventListener('error', function () { failed++; finish(); }, { once: true });
  })(new Audio(sources[made % 3]));
  var junk = [];
  for (var j = 0; j < 20000; j++) junk.push({ n: j, s: 'x' + j });
  if (made < count) setTimeout(burst, 50);
}
setTimeout(burst, 0);
)JS",
                        "CHURN done");
  EXPECT_TRUE(run.finished) << run.log;
  EXPECT_TRUE(exitedCleanly(run)) << "status " << run.status << "\n" << run.log;
  EXPECT_EQ(line(run.log, "CHURN done"), "CHURN done 450 0") << run.log;
}

// Sources with no playable media: each element ends in one "error" (code 4),
// never plays, and its play() is refused. (A play() asked before the src is
// set is rejected by the load the src starts, as AbortError.)
TEST_P(MediaElementProgramTest, SourcesWithoutPlayableMediaEndInOneError) {
  test::Bytes noise = noiseBytes(50000, 68);
  auto head = [this](const std::string& name, size_t bytes) {
    std::string whole = test::ScratchDir::read(dir.file("game/" + name));
    return test::Bytes(whole.begin(), whole.begin() + static_cast<long>(std::min(bytes, whole.size())));
  };
  copyBars();
  const std::vector<std::pair<std::string, test::Bytes>> cases = {
      {"noise.mp3", noise}, {"noise.wav", noise}, {"noise.ogg", noise}, {"noise.mp4", noise},
      {"cut.mp3", head("tone.mp3", 300)}, {"cut.wav", head("tone.wav", 30)},
      {"cut.ogg", head("tone.ogg", 60)}, {"cut.mp4", head("bars.mp4", 200)},
      {"empty.mp3", {}}, {"empty.wav", {}}, {"empty.ogg", {}}, {"empty.mp4", {}}};
  std::string names;
  for (const auto& [name, bytes] : cases) {
    write(name, bytes);
    names += "'" + name + "',";
  }
  PageRun run = runPage("var names = [" + names + "];\n" + R"JS(
var left = names.length;
names.forEach(function (name) {
  var element = /mp4$/.test(name) ? document.createElement('video') : new Audio();
  var seen = [];
  ['error', 'canplaythrough', 'playing', 'ended'].forEach(function (type) {
    element.addEventListener(type, function () { seen.push(type); });
  });
  element.src = name;
  element.play().then(function () { seen.push('resolved'); }, function (e) { seen.push('rejected ' + e.name); });
  // Anything more that comes within a moment of the error counts too.
  element.addEventListener('error', function () {
    setTimeout(function () {
      console.log('BAD ' + name + ' ' + seen.join(',') + ' code ' + (element.error && element.error.code) +
                  ' paused ' + element.paused);
      if (--left === 0) console.log('BAD done');
    }, 300);
  }, { once: true });
});
)JS",
                        "BAD done");
  EXPECT_TRUE(run.finished) << run.log;
  for (const auto& [name, bytes] : cases)
    EXPECT_EQ(line(run.log, "BAD " + name), "BAD " + name + " error,rejected NotSupportedError code 4 paused true")
        << run.log;
}

// Many videos given files GStreamer cannot play (MP4s cut before their
// index, noise), alone and after a good source, all at once: each load ends
// in exactly one "error" and a refused play(), however the pipeline fails
// (its demuxer's error may be swallowed while it starts).
TEST_P(MediaElementProgramTest, EveryBadVideoLoadAnswersOnce) {
  std::string bars = test::ScratchDir::read(std::string(MORIX_TEST_DATA_DIR) + "/media/bars.mp4");
  write("bars.mp4", test::Bytes(bars.begin(), bars.end()));
  // The type box, then the media data of the clip, cut, with no index.
  const size_t kTypeBox = 32, kData = 3316;
  std::string names;
  for (size_t cut : {64, 200, 700, 1500, 3000, 6000}) {
    std::string file = bars.substr(0, kTypeBox) + bars.substr(kData, cut);
    std::string name = "cut" + std::to_string(cut) + ".mp4";
    write(name, test::Bytes(file.begin(), file.end()));
    names += "'" + name + "',";
  }
  test::Bytes noise = noiseBytes(30000, 92);
  write("noise.mp4", noise);
  PageRun run = runPage("var names = [" + names + "'noise.mp4'];\n" + R"JS(
var rounds = 4, cases = [], left, wrong = [];
for (var r = 0; r < rounds; r++) names.forEach(function (name, i) { cases.push([name + '?' + r, (i + r) % 2 === 1]); });
left = cases.length;
function finish(text) {
  if (text) wrong.push(text);
  if (--left === 0) console.log('ANSWERS ' + cases.length + ' wrong ' + wrong.length + ' ' + wrong.join('; '));
}
cases.forEach(function (c) {
  var video = document.createElement('video'), errors = 0, ready = 0, promise = 'pending';
  video.muted = true;
  function bad() {
    video.addEventListener('error', function () { if (++errors === 1) setTimeout(report, 300); });
    video.addEventListener('canplay', function () { ready++; });
    video.src = c[0];
    video.play().then(function () { promise = 'resolved'; }, function (e) { promise = e.name; });
  }
  function report() {
    var text = c[0] + (c[1] ? ' after a good one' : '') + ': errors ' + errors + ' canplay ' + ready +
               ' play() ' + promise + ' code ' + (video.error && video.error.code);
    finish(errors === 1 && !ready && promise === 'NotSupportedError' && video.error.code === 4 ? '' : text);
    video.src = '';
  }
  if (!c[1]) return bad();
  video.addEventListener('canplay', bad, { once: true });
  video.src = 'bars.mp4?' + c[0];
});
)JS",
                        "ANSWERS");
  EXPECT_TRUE(run.finished) << run.log;
  EXPECT_EQ(line(run.log, "ANSWERS"), "ANSWERS 28 wrong 0 ") << run.log;
}

// Six videos switched 25 times each between a good and a bad source at
// intervals from 0 to 40 ms, so new sources land while GStreamer still sets
// up the old one at every stage: the program never aborts, and each last
// load answers once.
TEST_P(MediaElementProgramTest, VideosSwitchedFastAnswerTheirLastSourceOnce) {
  copyBars();
  test::Bytes noise = noiseBytes(30000, 94);
  write("noise.mp4", noise);
  PageRun run = runPage(R"JS(
var videos = 6, switches = 25, left = videos, wrong = [];
for (var v = 0; v < videos; v++) (function (k) {
  var video = document.createElement('video'), n = 0, loads = 0, answered = {};
  video.muted = true;
  function answer() { answered[loads] = (answered[loads] || 0) + 1; }
  video.addEventListener('canplay', answer);
  video.addEventListener('error', answer);
  function next() {
    if (n++ === switches) return settle(200);
    loads++;
    video.src = (n % 3 ? 'bars.mp4' : 'noise.mp4') + '?' + k + '-' + n;
    video.play().catch(function () {});
    setTimeout(next, (n * 7 + k * 3) % 40);
  }
  function settle(waits) {
    if (!answered[loads] && waits) return setTimeout(function () { settle(waits - 1); }, 50);
    if (answered[loads] !== 1) wrong.push(k + ': ' + answered[loads]);
    video.src = '';
    if (--left === 0) console.log('FAST ' + videos + ' wrong ' + wrong.length + ' ' + wrong.join('; '));
  }
  next();
})(v);
)JS",
                        "FAST");
  EXPECT_TRUE(run.finished) << "status " << run.status << "\n" << run.log;
  EXPECT_EQ(line(run.log, "FAST"), "FAST 6 wrong 0 ") << run.log;
}

// An audio and a video element loaded and played to their end see the
// events of the HTML media element in its order; a non-finite time is a
// TypeError, a time past the end ends the element, and a video taken out of
// the document pauses by the end of that task, unless it was put back.
TEST_P(MediaElementProgramTest, AudioAndVideoFollowTheMediaElementRules) {
  copyBars();
  PageRun run = runPage(R"JS(
var left = 5;
function done(text) { console.log('RULE ' + text); if (--left === 0) console.log('RULE done'); }
var types = ['loadstart', 'durationchange', 'loadedmetadata', 'loadeddata', 'canplay', 'canplaythrough',
             'play', 'playing', 'timeupdate', 'pause', 'ended', 'error'];
[['video', 'bars.mp4'], ['audio', 'tone.wav']].forEach(function (kind) {
  var element = document.createElement(kind[0]), seen = [];
  element.muted = true;
  types.forEach(function (type) {
    element.addEventListener(type, function () {
      if (type === 'timeupdate' && seen[seen.length - 1] === type) return;
      seen.push(type);
      if (type === 'canplaythrough') element.play();
      if (type === 'ended') done(kind[0] + ' ' + seen.join(' '));
    });
  });
  element.src = kind[1];
});
[['video', 'bars.mp4'], ['audio', 'tone.ogg']].forEach(function (kind) {
  var element = document.createElement(kind[0]), thrown = [];
  element.addEventListener('canplaythrough', function () {
    element.play();
    [NaN, Infinity, -Infinity].forEach(function (value) {
      try { element.currentTime = value; } catch (e) { thrown.push(e.name); }
    });
    element.addEventListener('ended', function () {
      done('far ' + kind[0] + ' ' + thrown.join(',') + ' ' + element.paused + ' ' + element.ended);
    });
    element.currentTime = 1e12;
  }, { once: true });
  element.src = kind[1];
});
var shown = document.createElement('video');
shown.muted = true;
document.body.appendChild(shown);
shown.addEventListener('playing', function () {
  var pauses = 0;
  shown.addEventListener('pause', function () { pauses++; });
  shown.remove();
  document.body.appendChild(shown);
  setTimeout(function () {
    var movedPlays = !shown.paused;
    shown.remove();
    Promise.resolve().then(function () {
      var pausedAtTaskEnd = shown.paused;
      setTimeout(function () { done('removed ' + movedPlays + ' ' + pausedAtTaskEnd + ' ' + shown.paused + ' ' + pauses); }, 100);
    });
  }, 50);
}, { once: true });
shown.addEventListener('canplay', function () { shown.play(); }, { once: true });
shown.src = 'bars.mp4';
)JS",
                        "RULE done");
  EXPECT_TRUE(run.finished) << run.log;
  const std::string order =
      "loadstart durationchange loadedmetadata loadeddata canplay canplaythrough play playing timeupdate pause ended";
  EXPECT_EQ(line(run.log, "RULE video"), "RULE video " + order) << run.log;
  EXPECT_EQ(line(run.log, "RULE audio"), "RULE audio " + order) << run.log;
  EXPECT_EQ(line(run.log, "RULE far video"), "RULE far video TypeError,TypeError,TypeError true true") << run.log;
  EXPECT_EQ(line(run.log, "RULE far audio"), "RULE far audio TypeError,TypeError,TypeError true true") << run.log;
  EXPECT_EQ(line(run.log, "RULE removed"), "RULE removed true true true 1") << run.log;
}

// Sources switched while a load is under way, as games and hostile pages
// do: only the last source answers, once (ready, or one "error"), whatever
// earlier loads were doing; a WAV whose PCM OpenAL refuses is one "error";
// a video place set before it is ready ends it at its end; and the events a
// script's own call causes come after its task.
TEST_P(MediaElementProgramTest, EachLoadHasItsOwnAnswersAndEventsComeAsTasks) {
  copyBars();
  test::Bytes noise = noiseBytes(40000, 82);
  write("noise.wav", noise);
  write("noise.mp4", noise);
  test::SineSpec tone;
  tone.seconds = 0.3;
  test::Bytes refused = test::makeSineWave(tone);
  for (size_t i = 24; i < 28; ++i) refused[i] = 0xff; // the sample rate
  write("refused.wav", refused);
  PageRun run = runPage(R"JS(
// [name, tag, sources in order (the last one counts), whether it plays]
var cases = [
  ['audio bad-good', 'audio', ['noise.wav', 'tone.wav?1'], true],
  ['audio good-bad', 'audio', ['tone.ogg?2', 'noise.wav?2'], false],
  ['audio good-good', 'audio', ['tone.wav?3', 'tone.ogg?3'], true],
  ['audio churned', 'audio', ['tone.wav?4a', 'tone.ogg?4b', 'noise.wav?4c', 'tone.mp3?4d', 'tone.wav?4e',
                              'tone.ogg?4f', 'noise.wav?4g', 'tone.wav?4h', 'tone.ogg?4i'], true],
  ['audio refused', 'audio', ['refused.wav'], false],
  ['audio music churned', 'audio', ['tone.mp3?5a', 'tone.wav?5b', 'tone.mp3?5c', 'tone.mp3?5d'], true],
  ['video bad-good', 'video', ['noise.mp4', 'bars.mp4?1'], true],
  ['video good-bad', 'video', ['bars.mp4?2', 'noise.mp4?2'], false],
  ['video good-good', 'video', ['bars.mp4?3', 'bars.mp4?3b'], true],
  ['video churned', 'video', ['bars.mp4?4a', 'noise.mp4?4b', 'bars.mp4?4c', 'noise.mp4?4d', 'bars.mp4?4e'], true]
];
var left = cases.length + 4;
function done(text) { console.log('LOAD ' + text); if (--left === 0) console.log('LOAD all'); }
cases.forEach(function (c) {
  var element = document.createElement(c[1]), ready = 0, errors = 0, playing = 0, last = false, promise = '';
  element.muted = true;
  element.addEventListener('canplaythrough', function () { if (last) ready++; });
  element.addEventListener('error', function () { if (last) errors++; });
  element.addEventListener('playing', function () { if (last) playing++; });
  function report() {
    done(c[0] + ': ready ' + ready + ' errors ' + errors + ' playing ' + playing + ' play() ' + promise);
    element.pause();
  }
  function answered() {
    if (ready + errors !== 1) return;
    // Late answers of earlier loads would come meanwhile.
    setTimeout(report, 400);
  }
  element.addEventListener('canplaythrough', function () { if (last) answered(); });
  element.addEventListener('error', function () { if (last) answered(); });
  c[2].forEach(function (src, i) {
    setTimeout(function () {
      last = i === c[2].length - 1;
      element.src = src;
      if (i % 2 === 0 || last) element.play().then(function () { if (last) promise = 'resolved'; },
                                                   function (e) { if (last) promise = e.name; });
    }, i * 15);
  });
});
var again = new Audio('tone.wav?again'), answers = 0;
again.addEventListener('canplaythrough', function () {
  again.load();
  again.load();
  again.src = again.src;
  // Answers of the earlier loads would come with the first or soon after.
  again.addEventListener('canplaythrough', function () {
    if (++answers === 1) setTimeout(function () { done('audio loaded again: answers ' + answers); }, 400);
  });
}, { once: true });
var early = document.createElement('video');
early.muted = true;
early.addEventListener('ended', function () {
  done('early place: ended ' + early.ended + ' paused ' + early.paused + ' at ' + early.currentTime.toFixed(1));
});
early.src = 'bars.mp4?early';
early.currentTime = 1e12;
early.play();
[['audio', 'tone.wav?timing', 'canplaythrough'], ['video', 'bars.mp4?timing', 'canplay']].forEach(function (c) {
  var element = document.createElement(c[0]), heard = [], inside = [];
  element.muted = true;
  ['canplay', 'canplaythrough', 'play', 'playing', 'pause', 'seeking', 'emptied'].forEach(function (type) {
    element.addEventListener(type, function () { heard.push(type); });
  });
  function call(name, action) {
    var before = heard.length;
    action();
    if (heard.length > before) inside.push(name + ':' + heard.slice(before).join('+'));
  }
  element.addEventListener(c[2], function () {
    heard = [c[2]];
    call('play()', function () { element.play(); });
    var late = false;
    element.addEventListener('play', function () { late = true; }, { once: true });
    setTimeout(function () {
      var order = heard.join(' ');
      call('currentTime=', function () { element.currentTime = 0.1; });
      call('pause()', function () { element.pause(); });
      call('src=', function () { element.src = c[1] + '2'; });
      done(c[0] + ' timing: inside ' + (inside.join(' ') || 'none') + ' late listener ' + late + ' order ' + order);
    }, 100);
  }, { once: true });
  element.src = c[1];
});
)JS",
                        "LOAD all");
  EXPECT_TRUE(run.finished) << "status " << run.status << "\n" << run.log;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"audio bad-good", "ready 1 errors 0 playing 1 play() resolved"},
      {"audio good-bad", "ready 0 errors 1 playing 0 play() NotSupportedError"},
      {"audio good-good", "ready 1 errors 0 playing 1 play() resolved"},
      {"audio churned", "ready 1 errors 0 playing 1 play() resolved"},
      {"audio refused", "ready 0 errors 1 playing 0 play() NotSupportedError"},
      {"audio music churned", "ready 1 errors 0 playing 1 play() resolved"},
      {"video bad-good", "ready 1 errors 0 playing 1 play() resolved"},
      {"video good-bad", "ready 0 errors 1 playing 0 play() NotSupportedError"},
      {"video good-good", "ready 1 errors 0 playing 1 play() resolved"},
      {"video churned", "ready 1 errors 0 playing 1 play() resolved"},
      {"early place", "ended true paused true at 2.0"},
      {"audio loaded again", "answers 1"},
      {"audio timing", "inside none late listener true order canplaythrough play playing"},
      {"video timing", "inside none late listener true order canplay canplaythrough play playing"}};
  for (const auto& [name, result] : expected)
    EXPECT_EQ(line(run.log, "LOAD " + name + ":"), "LOAD " + name + ": " + result) << run.log;
}

// Music that stops before the length its header gives (an MP3 cut in half,
// whose tag counts the frames of the whole sound) ends where it stops:
// "durationchange" before "ended", and its duration and time read where it
// ended; an MP3 tag no file could fill is not believed at all (the length
// comes from the bit rate, the encoder's padding with it). A video cut after
// its index ends the same way. (One music track plays at a time: the cases
// play one after the other.)
TEST_P(MediaElementProgramTest, MediaCutShortIsAsLongAsItPlayed) {
  test::SineSpec tone;
  tone.seconds = 1.2;
  tone.rate = 44100;
  test::Bytes mp3 = test::makeSineMp3(tone);
  write("half.mp3", test::Bytes(mp3.begin(), mp3.begin() + static_cast<long>(mp3.size() / 2)));
  // The tag's frame count (after "Xing"/"Info" and its flags) claims four
  // billion frames.
  test::Bytes claims = mp3;
  std::string head(mp3.begin(), mp3.begin() + 64);
  size_t tag = std::min(head.find("Info"), head.find("Xing"));
  ASSERT_NE(tag, std::string::npos);
  for (size_t at = tag + 8; at < tag + 12; ++at) claims[at] = 0xff;
  write("claims.mp3", claims);
  // A video with its index in front, cut to 60 %: it starts, then its data
  // ends.
  copyBars();
  std::string bars = test::ScratchDir::read(dir.file("game/bars.mp4"));
  write("cut.mp4", test::Bytes(bars.begin(), bars.begin() + static_cast<long>(bars.size() * 6 / 10)));
  PageRun run = runPage(R"JS(
var cases = ['half.mp3', 'claims.mp3', 'cut.mp4'];
function next() {
  var name = cases.shift();
  if (!name) return console.log('CUT done');
  var element = /mp4$/.test(name) ? document.createElement('video') : new Audio(), seen = [], stated;
  element.muted = true;
  ['durationchange', 'pause', 'ended'].forEach(function (type) {
    element.addEventListener(type, function () { if (stated !== undefined) seen.push(type); });
  });
  element.addEventListener('canplay', function () {
    stated = element.duration;
    element.play();
  }, { once: true });
  element.addEventListener('ended', function () {
    var then = element.duration, at = element.currentTime;
    console.log('CUT ' + name + ' stated ' + stated.toFixed(1) + ' then ' + then.toFixed(1) + ' at ' + at.toFixed(1) +
                ' ' + seen.join(' ') + (then < stated - 0.1 && then > 0 && at === then ? ' (shorter)' : ''));
    next();
  });
  element.src = name;
}
next();
)JS",
                        "CUT done");
  EXPECT_TRUE(run.finished) << run.log;
  EXPECT_EQ(line(run.log, "CUT half.mp3"),
            "CUT half.mp3 stated 1.2 then 0.6 at 0.6 durationchange pause ended (shorter)")
      << run.log;
  EXPECT_EQ(line(run.log, "CUT claims.mp3"), "CUT claims.mp3 stated 1.3 then 1.3 at 1.3 pause ended") << run.log;
  std::string cut = line(run.log, "CUT cut.mp4");
  EXPECT_EQ(cut.substr(0, 22), "CUT cut.mp4 stated 2.0") << run.log;
  EXPECT_TRUE(cut.ends_with(" durationchange pause ended (shorter)")) << run.log;
}

// The searcher of the media element's load rules: random sequences of src
// (new, the same again, bad, empty), load(), play(), pause(), currentTime
// (before and after the metadata, past the end too), loop, the rate, and
// removal from the document, on audio and video elements of every
// container at once; a switch may wait for the sound's end to be near, or
// for the first picture (the load's answer), and come just before or after.
// After every call and event: paused unless a play() was asked since the
// last load (and not paused since); at most one answer (ready or error)
// per load; ended only at the end, paused, with metadata and no error; an
// "ended" never reaches a load that neither played nor was sent to its
// end; the time never past the duration once known. Once the calls are
// done: the last load has answered once, every play() promise has settled,
// an element still playing moves on and a paused one stands still. A broken rule is printed with the
// seed that replays it.
TEST_P(MediaElementProgramTest, RandomCallSequencesKeepTheLoadRules) {
  writeTones("long", 2);
  test::Bytes noise = noiseBytes(20000, 93);
  write("noise.wav", noise);
  write("noise.mp4", noise);
  // A WAV as editors save it: a LIST chunk of odd size (padded) first.
  test::SineSpec tone;
  tone.seconds = 0.3;
  test::Bytes plain = test::makeSineWave(tone), listed(plain.begin(), plain.begin() + 12);
  const std::string list("LIST\5\0\0\0INFOx\0", 14);
  listed.insert(listed.end(), list.begin(), list.end());
  listed.insert(listed.end(), plain.begin() + 12, plain.end());
  listed[4] = static_cast<unsigned char>(listed.size() - 8);
  listed[5] = static_cast<unsigned char>((listed.size() - 8) >> 8);
  write("listed.wav", listed);
  copyBars();
  std::string bars = test::ScratchDir::read(dir.file("game/bars.mp4"));
  write("cut.mp4", test::Bytes(bars.begin(), bars.begin() + static_cast<long>(bars.size() * 3 / 10)));
  PageRun run = runPage("var MODE = " + std::to_string(GetParam()) + ";\n" + R"JS(
var SOURCES = { audio: ['long.wav', 'long.ogg', 'long.mp3', 'tone.wav', 'tone.ogg', 'listed.wav', 'noise.wav',
                        'missing.ogg'],
                video: ['bars.mp4', 'cut.mp4', 'noise.mp4', 'missing.mp4'] };
var OPS = ['src', 'src', 'same', 'load', 'play', 'play', 'play', 'pause', 'time', 'early', 'loop', 'rate',
           'nearEnd', 'atAnswer', 'remove', 'empty'];
var runs = 24, left = runs, broken = [], checks = 0;
function random(seed) {
  return function (n) { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return (seed >> 8) % n; };
}
function search(seed) {
  var pick = random(seed), kind = seed % 2 ? 'video' : 'audio', steps = [], element = document.createElement(kind);
  // given: a src was set (an empty one fails as a load of its own). played:
  // the load was asked to play or sent to its end, so it may end.
  var loads = 0, answers = {}, playAsked = false, plays = [], wrong = '', given = false, played = false;
  element.muted = true;
  function fault(text) { if (!wrong) wrong = text + ' after ' + steps.join(' '); }
  function check(where) {
    checks++;
    if (!playAsked && !element.paused) fault('playing without a play() (' + where + ')');
    if (element.ended && (!element.paused || element.readyState < 1 || element.error))
      fault('ended while paused ' + element.paused + ', readyState ' + element.readyState + ' (' + where + ')');
    var length = element.duration;
    if (element.readyState >= 1 && length > 0 && !(element.currentTime <= length + 0.05))
      fault('time ' + element.currentTime + ' past the duration ' + length + ' (' + where + ')');
  }
  function answered(type) {
    answers[loads] = (answers[loads] || 0) + 1;
    if (answers[loads] > 1) fault('load ' + loads + ' answered twice (' + type + ')');
    check(type);
  }
  element.addEventListener(kind === 'video' ? 'canplay' : 'canplaythrough', function () { answered('ready'); });
  element.addEventListener('error', function () { answered('error'); playAsked = false; });
  element.addEventListener('ended', function () {
    if (!played) fault('"ended" of an earlier load');
    if (!element.ended) fault('"ended" while not ended');
    playAsked = false;
    check('ended');
  });
  ['playing', 'pause', 'emptied', 'abort', 'seeked', 'durationchange', 'loadedmetadata'].forEach(function (type) {
    element.addEventListener(type, function () { check(type); });
  });
  function newLoad(hasSource) {
    loads += hasSource ? 1 : 0;
    answers[loads] = 0;
    playAsked = false;
    played = false;
  }
  // The step after this one comes after ms, or once the element's load
  // answers (then within 30 ms either way of it).
  var wait = null;
  function after(ms) { wait = ms; }
  function setTime(seconds) {
    element.currentTime = seconds;
    if (element.readyState < 1 || seconds >= element.duration) played = true;
  }
  var actions = {
    src: function () { given = true; newLoad(true); element.src = SOURCES[kind][pick(SOURCES[kind].length)] + '?' + pick(3); },
    same: function () { if (element.src) { newLoad(true); element.src = element.src; } },
    load: function () { newLoad(given); element.load(); },
    empty: function () { given = true; newLoad(true); element.src = ''; },
    play: function () {
      var promise = { state: 'pending' };
      plays.push(promise);
      var result = element.play();
      result.then(function () { promise.state = 'resolved'; }, function () { promise.state = 'rejected'; });
      if (!element.error) playAsked = played = true;
    },
    pause: function () { element.pause(); playAsked = false; },
    time: function () { setTime(pick(30) / 10); },
    // A place given with the source, before its metadata.
    early: function () { actions.src(); setTime(pick(2) ? 1e9 : pick(50) / 10); },
    loop: function () { element.loop = !element.loop; },
    rate: function () { element.playbackRate = [1, 4, 16][pick(3)]; },
    // The next step, a new source played at once, once the sound is about
    // to end (or just has).
    nearEnd: function () {
      switchNext = true;
      actions.play();
      var rate = element.playbackRate || 1, length = element.duration;
      var left = length > 0 ? (length - element.currentTime) / rate * 1000 : 300;
      after(Math.min(2500, Math.max(0, left - 40 + pick(80))));
    },
    // The next step at the load's answer, its first picture for a video.
    atAnswer: function () { actions.src(); after(-1); },
    srcPlay: function () { actions.src(); actions.play(); },
    remove: function () {
      document.body.appendChild(element);
      element.remove();
      Promise.resolve().then(function () { playAsked = false; });
    }
  };
  var count = 4 + pick(8), switchNext = false;
  function step() {
    if (!count--) return setTimeout(settle, 100);
    var op = switchNext ? 'srcPlay' : OPS[pick(OPS.length)];
    switchNext = false;
    steps.push(op);
    wait = pick(4) * 40;
    actions[op]();
    check(op);
    if (wait >= 0) return setTimeout(step, wait);
    var load = loads, jitter = pick(30);
    var timer = setTimeout(step, 10000);
    function soon() {
      if (load !== loads) return;
      clearTimeout(timer);
      timer = setTimeout(step, jitter);
    }
    element.addEventListener(kind === 'video' ? 'loadedmetadata' : 'canplaythrough', soon, { once: true });
    element.addEventListener('error', soon, { once: true });
  }
  // The last load's answer (10 s at most), then a moment for late ones.
  var waits = 200;
  function settle() {
    if (given && !answers[loads] && waits--) return setTimeout(settle, 50);
    setTimeout(function () {
      // Without a source ever given, a play() waits for one.
      var pending = plays.filter(function (p) { return p.state === 'pending'; }).length;
      if (pending && given) fault(pending + ' play() never settled');
      if (given && answers[loads] !== 1) fault('last load answered ' + answers[loads] + ' times');
      check('the end');
      var moving = !element.paused && !element.ended && element.readyState === 4, from = element.currentTime;
      var still = element.paused;
      setTimeout(function () {
        check('the very end');
        if (moving && !element.paused && !element.ended && element.currentTime === from)
          fault('plays but stays at ' + from);
        if (still && element.paused && element.currentTime !== from)
          fault('paused but moves from ' + from + ' to ' + element.currentTime);
        if (wrong) broken.push(kind + ' seed ' + seed + ': ' + wrong);
        element.pause();
        element.src = '';
        if (--left === 0) console.log('SEARCH ' + runs + ' broken ' + broken.length + ' ' + broken.join('; '));
      }, 400);
    }, 500);
  }
  step();
}
var base = 9200 + 1000 * MODE;
for (var i = 0; i < runs; i++) search(base + i);
)JS",
                        "SEARCH");
  EXPECT_TRUE(run.finished) << run.log;
  EXPECT_EQ(line(run.log, "SEARCH"), "SEARCH 24 broken 0 ") << run.log;
}

INSTANTIATE_TEST_SUITE_P(Modes, MediaElementProgramTest, testing::Values(1, 2),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

} // namespace
} // namespace zelo
