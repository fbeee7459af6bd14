// Games that play sound run in the real morix program; OpenAL Soft's
// wave-file output records what they play, and the recording is checked.
#include "servers/LoopbackHttpServer.h"
#include "NpmPackage.h"
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zelo {
namespace {

using test::Bytes;

constexpr int kRate = 44100;

struct ProgramRun {
  std::string log;
  std::vector<int16_t> sound;
};

class AudioProgramTest : public ::testing::Test {
protected:
  void SetUp() override { std::filesystem::create_directories(dir.file("game")); }
  void writeFile(const std::string& name, const Bytes& bytes) {
    dir.write("game/" + name, std::string(bytes.begin(), bytes.end()));
  }
  // Runs main.js of the game for a number of frames (about 60 a second).
  ProgramRun runGame(const std::string& script, int frames, const std::string& touches = "") {
    dir.write("game/main.js", script);
    if (!touches.empty()) dir.write("touches.txt", touches);
    return runDirectory(dir.file("game"), frames,
                        touches.empty() ? "" : " --input " + dir.file("touches.txt"));
  }
  ProgramRun runDirectory(const std::string& game, int frames, const std::string& extra = "") {
    dir.write("al.conf", "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                         "frequency = 44100\n[wave]\nfile = " + dir.file("out.wav") + "\n");
    std::string program = "env ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.file("al.conf") + " " + MORIX_PROGRAM;
    std::string args = game + extra + " --frames " + std::to_string(frames) + " --thread-mode " +
                       std::to_string(threadMode) + " --cache " + dir.file("cache");
    // The exit status also carries the sanitizer's verdict on libraries'
    // exit-time memory; the program's own last line says it ran through.
    bool stopped = false;
    std::string log = test::runProgramToMarker(program, args, until, stopped);
    if (!stopped) EXPECT_NE(log.find("morix: stopped after"), std::string::npos) << log;
    std::string sound = test::ScratchDir::read(dir.file("out.wav"));
    return {log, test::readStereo16(Bytes(sound.begin(), sound.end()))};
  }
  static test::SineSpec tone(double frequency, double seconds, int rate = 22050) {
    test::SineSpec spec;
    spec.frequency = frequency;
    spec.seconds = seconds;
    spec.rate = rate;
    return spec;
  }
  // Amplitude of a tone over the recording, over how long it sounded
  // (seconds), so tones of different lengths compare.
  static double level(const ProgramRun& run, double frequency, double seconds) {
    return test::toneAmount(run.sound, 0, kRate, frequency) / seconds;
  }
  static size_t at(const std::string& log, const std::string& line) { return log.find(line); }

  test::ScratchDir dir;
  int threadMode = 2;
  // Set, the run stops (as on SIGTERM) once the page has logged this line,
  // and its frames only bound a run that never does: a page waits for its
  // events, however slow the machine, never for a time.
  std::string until;
};

TEST_F(AudioProgramTest, BrowserAudioPlaysEffectsAndMusicFromFilesAndTheNetwork) {
  test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  Bytes ogg = test::makeSineOgg({tone(660, 0.4)});
  server.writeFile("tone.ogg", std::string(ogg.begin(), ogg.end()));
  writeFile("tone.wav", test::makeSineWave(tone(440, 0.4)));
  // 65,535 channels: the data holds not one whole sample frame.
  Bytes many = test::makeSineWave(tone(440, 0.01));
  many[22] = many[23] = 0xff;
  writeFile("many.wav", many);
  Bytes mp3 = test::makeSineMp3(tone(880, 1.0, 44100));
  server.writeFile("music.mp3", std::string(mp3.begin(), mp3.end()));
  until = "event done\n";
  ProgramRun run = runGame(R"(
    // Done once the three sounds have ended and the three failures are in,
    // and the server said how often it was asked for each sound.
    var pending = 6;
    function finished() {
      if (--pending > 0) return;
      var asked = new XMLHttpRequest();
      asked.open('GET', ')" + server.url("/requests/files/music.mp3") + R"(');
      asked.onload = function () {
        console.log('event music requests ' + JSON.parse(asked.responseText).length);
        console.log('event done');
      };
      asked.send();
    }
    function watch(name, audio, after) {
      ['loadedmetadata', 'canplaythrough', 'ended', 'error'].forEach(function (type) {
        audio.addEventListener(type, function () {
          console.log('event ' + name + ' ' + type + (type === 'error' ? ' ' + audio.error.code : '') +
                      (type === 'canplaythrough' ? ' ' + audio.duration.toFixed(2) : ''));
          if (type === 'canplaythrough' && after) after();
          if (type === 'error' || (type === 'ended' && name !== 'mp3')) finished();
        });
      });
      return audio;
    }
    var wav = watch('wav', new Audio('tone.wav'), function () {
      wav.play().then(function () { console.log('event wav promise'); });
    });
    var ogg = watch('ogg', document.createElement('audio'), function () { ogg.play(); });
    ogg.src = ')" + server.url("/files/tone.ogg") + R"(';
    var music = watch('mp3', new Audio(), null);
    music.src = ')" + server.url("/files/music.mp3") + R"(';
    music.play();
    music.addEventListener('ended', function () {
      console.log('event mp3 paused ' + music.paused + ' ended ' + music.ended + ' duration ' +
                  music.duration.toFixed(2));
      finished();
    });
    watch('missing', new Audio('missing.wav'), null);
    watch('many', new Audio('many.wav'), null).play().catch(function () {});
    var odd = new MorixAudio();
    odd.src = 'notes.txt';
    odd.play();
    new Audio('clip.m4a').play().catch(function () { console.log('event m4a refused'); finished(); });
  )", 1500);
  const std::string& log = run.log;
  EXPECT_NE(at(log, "event wav canplaythrough"), std::string::npos) << log;
  EXPECT_LT(at(log, "event wav canplaythrough"), at(log, "event wav promise")) << log;
  EXPECT_LT(at(log, "event wav promise"), at(log, "event wav ended")) << log;
  EXPECT_LT(at(log, "event ogg canplaythrough"), at(log, "event ogg ended")) << log;
  // A sound effect's length comes from its file, known once it is ready.
  EXPECT_LT(at(log, "event wav loadedmetadata"), at(log, "event wav canplaythrough 0.40")) << log;
  EXPECT_NE(at(log, "event ogg canplaythrough 0.40"), std::string::npos) << log;
  EXPECT_LT(at(log, "event mp3 canplaythrough"), at(log, "event mp3 ended")) << log;
  EXPECT_NE(at(log, "event mp3 canplaythrough 1.00"), std::string::npos) << log;
  EXPECT_NE(at(log, "event mp3 paused true ended true duration 1.00"), std::string::npos) << log;
  // The music's length is read from the one download that plays it.
  EXPECT_NE(at(log, "event music requests 1\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "event missing error"), std::string::npos) << log;
  // An undecodable file has one answer: "error", never a later canplaythrough.
  EXPECT_NE(at(log, "event many error"), std::string::npos) << log;
  EXPECT_EQ(at(log, "event many canplaythrough"), std::string::npos) << log;
  EXPECT_NE(at(log, "extname != mp3 && extname != wav && exname != ogg"), std::string::npos);
  EXPECT_NE(at(log, "event m4a refused"), std::string::npos) << log;
  EXPECT_EQ(at(log, "exception"), std::string::npos) << log;
  ASSERT_GT(run.sound.size(), static_cast<size_t>(kRate));
  // Mono sources sit in the middle of the stereo mix, at about 0.7 of
  // their level on each side.
  for (double frequency : {440.0, 660.0}) {
    EXPECT_NEAR(level(run, frequency, 0.4), 0.5 * 0.707 / 2, 0.06) << frequency;
  }
  EXPECT_NEAR(level(run, 880, 1.0), 0.5 * 0.707 / 2, 0.06);
  EXPECT_LT(test::toneLevel(run.sound, 0, kRate, 1100), 0.005);
}

TEST_F(AudioProgramTest, MusicMuteVolumePauseAndLoopFollowTheirRules) {
  writeFile("muted.mp3", test::makeSineMp3(tone(523, 0.6, 44100)));
  writeFile("quiet.mp3", test::makeSineMp3(tone(659, 0.6, 44100)));
  writeFile("loud.mp3", test::makeSineMp3(tone(784, 0.6, 44100)));
  writeFile("long.mp3", test::makeSineMp3(tone(1000, 4.0, 44100)));
  writeFile("loop.mp3", test::makeSineMp3(tone(1200, 0.3, 44100)));
  ProgramRun run = runGame(R"(
    var steps = [
      function () { m = new Audio('muted.mp3'); m.muted = true; m.play(); },
      function () { m.muted = false; m.volume = 0.3; m.src = 'quiet.mp3'; m.play(); },
      function () { m.volume = 1; m.src = 'loud.mp3'; m.play(); },
      function () { m.src = 'long.mp3'; m.currentTime = 0; m.play(); },
      function () {},
      function () {
        m.pause();
        console.log('event paused at ' + m.currentTime.toFixed(2));
        m.play();
        console.log('event resumed at ' + m.currentTime.toFixed(2));
        m.pause();
      },
      function () {
        m.loop = true; m.src = 'loop.mp3'; m.currentTime = 0; m.play();
        m.addEventListener('ended', function () { console.log('event loop ended'); });
      }
    ];
    var m;
    steps.forEach(function (step, i) { setTimeout(step, 700 * i); });
    setTimeout(function () { m.pause(); console.log('event done'); }, 700 * steps.length + 1200);
  )", 420);
  const std::string& log = run.log;
  ASSERT_NE(at(log, "event done"), std::string::npos) << log;
  EXPECT_EQ(at(log, "event loop ended"), std::string::npos) << log;
  // The pause comes about 1.4 s into the track; play again goes on from
  // there.
  size_t paused = at(log, "event paused at ");
  size_t resumed = at(log, "event resumed at ");
  ASSERT_NE(paused, std::string::npos) << log;
  ASSERT_NE(resumed, std::string::npos) << log;
  double pausedAt = std::atof(log.c_str() + paused + 16);
  EXPECT_GT(pausedAt, 1.0);
  EXPECT_LT(pausedAt, 2.0);
  EXPECT_NEAR(std::atof(log.c_str() + resumed + 17), pausedAt, 0.01);
  EXPECT_LT(level(run, 523, 0.6), 0.01);
  double quiet = level(run, 659, 0.6);
  double loud = level(run, 784, 0.6);
  EXPECT_GT(loud, 0.1);
  EXPECT_NEAR(quiet / loud, 0.3, 0.05);
  // The loop sounds for the whole 1.9 s it is left playing.
  EXPECT_NEAR(level(run, 1200, 1.9), level(run, 784, 0.6), 0.05);
}

// Seeks of the music land where asked, playing or paused, and read back at
// once. The music is one track: an element whose track another takes
// stops there, says so ("pause", paused), and later plays on from there.
TEST_F(AudioProgramTest, MusicSeeksLandAndATakenTrackPauses) {
  until = "event done\n";
  writeFile("long.mp3", test::makeSineMp3(tone(600, 4.0, 44100)));
  writeFile("other.mp3", test::makeSineMp3(tone(900, 1.0, 44100)));
  for (int mode : {1, 2}) {
    threadMode = mode;
    ProgramRun run = runGame(R"(
      function log(text) { console.log('event ' + text); }
      function later(ms, step) { setTimeout(step, ms); }
      // Played on from a place: past it, by no more than the time since.
      var since = 0;
      function wentOn(from) {
        var time = a.currentTime;
        return time > from + 0.05 && time < from + (performance.now() - since) / 1000 + 0.1;
      }
      var a = new Audio('long.mp3'), b = new Audio('other.mp3'), ready = 0, kept = -1;
      a.addEventListener('pause', function () { log('a pause ' + a.paused); });
      function go() {
        if (++ready < 2) return;
        a.play();
        later(400, function () {
          a.currentTime = 2.5;
          since = performance.now();
          log('a set playing ' + a.currentTime.toFixed(3));
          later(300, function () {
            log('a went on from 2.5 ' + wentOn(2.5));
            a.pause();
            a.currentTime = 1.25;
            log('a set paused ' + a.currentTime.toFixed(3));
            later(300, function () {
              log('a stayed ' + a.currentTime.toFixed(3));
              a.play();
              since = performance.now();
              later(300, function () {
                log('a went on from 1.25 ' + wentOn(1.25));
                b.play();
                later(300, function () {
                  kept = a.currentTime;
                  log('b took the track ' + !b.paused + ' ' + a.paused);
                  a.play();
                  later(300, function () {
                    log('a took it back from ' + (kept > 1.3 && a.currentTime > kept) + ' ' + b.paused);
                    log('done');
                  });
                });
              });
            });
          });
        });
      }
      a.addEventListener('canplaythrough', go, { once: true });
      b.addEventListener('canplaythrough', go, { once: true });
    )", 1500);
    const std::string& log = run.log;
    ASSERT_NE(at(log, "event done"), std::string::npos) << mode << log;
    for (const char* line : {"event a set playing 2.500", "event a went on from 2.5 true",
                             "event a set paused 1.250", "event a stayed 1.250",
                             "event a went on from 1.25 true", "event a pause true\n",
                             "event b took the track true true", "event a took it back from true true"})
      EXPECT_NE(at(log, line), std::string::npos) << mode << " " << line << log;
    EXPECT_LT(at(log, "event a pause true"), at(log, "event b took the track")) << mode << log;
    EXPECT_GT(level(run, 600, 1.8), 0.05) << mode;
    EXPECT_GT(level(run, 900, 0.6), 0.05) << mode;
  }
}

// The media events and members of an element, in a browser's order; a
// missing or unsupported source is error 4, and play() then refuses.
TEST_F(AudioProgramTest, AudioEventsAndFailuresAsInABrowser) {
  writeFile("blip.wav", test::makeSineWave(tone(440, 0.3)));
  // The encoder delay and padding as ffmpeg declares them: the same tag
  // under its own name.
  Bytes mp3 = test::makeSineMp3(tone(880, 1.0, 44100));
  std::string bytes(mp3.begin(), mp3.end());
  size_t name = bytes.find("LAME");
  ASSERT_NE(name, std::string::npos);
  bytes.replace(name, 4, "Lavf");
  dir.write("game/ffmpeg.mp3", bytes);
  ProgramRun run = runGame(R"(
    function log(text) { console.log('event ' + text); }
    var music = new Audio('ffmpeg.mp3');
    music.addEventListener('canplaythrough', function () { log('ffmpeg length ' + music.duration.toFixed(3)); });
    var a = new Audio('blip.wav'), seen = [];
    ['durationchange', 'loadedmetadata', 'loadeddata', 'canplay', 'canplaythrough', 'play', 'playing',
     'seeking', 'seeked', 'pause', 'ended', 'emptied'].forEach(function (type) {
      a.addEventListener(type, function () { seen.push(type); });
    });
    a.addEventListener('canplaythrough', function () {
      log('ready ' + a.networkState + ' ' + a.readyState + ' ' + (a.readyState === a.HAVE_ENOUGH_DATA) + ' ' +
          a.buffered.length + ' ' + a.seekable.end(0).toFixed(2) + ' ' + /blip.wav$/.test(a.currentSrc));
      a.play();
      setTimeout(function () { a.currentTime = 0.05; }, 100);
    }, { once: true });
    a.addEventListener('ended', function () {
      log('order ' + seen.join(' '));
      var heard = seen.length;
      a.src = 'blip.wav?again';
      var inside = seen.slice(heard).join(' ') || 'nothing';
      setTimeout(function () { log('after a new source ' + inside + ' then ' + seen[heard]); }, 0);
    });
    [['missing', 'missing.wav'], ['unsupported', 'clip.m4a']].forEach(function (entry) {
      var failed = new Audio(entry[1]);
      failed.addEventListener('error', function () {
        log(entry[0] + ' error ' + failed.error.code + ' ' + failed.networkState);
        failed.play().then(function () { log(entry[0] + ' played'); }, function (e) {
          log(entry[0] + ' refused ' + e.name + ' ' + failed.paused);
        });
      });
    });
  )", 120);
  const std::string& log = run.log;
  EXPECT_NE(at(log, "event ready 1 4 true 1 0.30 true"), std::string::npos) << log;
  EXPECT_NE(at(log, "event order durationchange loadedmetadata loadeddata canplay canplaythrough play "
                    "playing seeking seeked pause ended\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "event after a new source nothing then emptied"), std::string::npos) << log;
  EXPECT_NE(at(log, "event ffmpeg length 1.000"), std::string::npos) << log;
  for (const char* name : {"missing", "unsupported"}) {
    EXPECT_NE(at(log, std::string("event ") + name + " error 4 3"), std::string::npos) << log;
    EXPECT_NE(at(log, std::string("event ") + name + " refused NotSupportedError true"), std::string::npos) << log;
  }
}

// At twice the rate an effect (set before it plays) and the music (set as
// it plays) sound an octave up for half their length, reach their ends and
// read their own lengths there; rates a browser refuses are refused.
TEST_F(AudioProgramTest, PlaybackRateSpeedsEffectsAndMusicWithTheirPitch) {
  writeFile("tone.wav", test::makeSineWave(tone(440, 0.6)));
  writeFile("tune.mp3", test::makeSineMp3(tone(500, 1.0, 44100)));
  until = "event done\n";
  ProgramRun run = runGame(R"(
    function log(text) { console.log('event ' + text); }
    var effect = new Audio('tone.wav'), music = new Audio('tune.mp3'), ready = 0, ended = 0;
    log('default ' + effect.playbackRate + ' ' + music.playbackRate);
    [NaN, 20, -1, 0.05].forEach(function (rate) {
      try { effect.playbackRate = rate; log('took ' + rate); }
      catch (e) { log('refused ' + rate + ' ' + e.name + ' ' + effect.playbackRate); }
    });
    effect.addEventListener('ratechange', function () { log('ratechange ' + effect.playbackRate); });
    effect.playbackRate = 2;
    [effect, music].forEach(function (element) {
      element.addEventListener('canplaythrough', function () {
        if (++ready < 2) return;
        effect.play();
        music.play();
        music.playbackRate = 2;
      }, { once: true });
      element.addEventListener('ended', function () {
        log((element === effect ? 'effect' : 'music') + ' ended at ' + element.currentTime.toFixed(2) +
            ' of ' + element.duration.toFixed(2) + ' rate ' + element.playbackRate);
        if (++ended === 2) log('done');
      });
    });
  )", 1500);
  const std::string& log = run.log;
  for (const char* line : {"event default 1 1", "event refused NaN TypeError 1", "event refused 20 NotSupportedError 1",
                           "event refused -1 NotSupportedError 1", "event refused 0.05 NotSupportedError 1",
                           "event ratechange 2", "event effect ended at 0.60 of 0.60 rate 2",
                           "event music ended at 1.00 of 1.00 rate 2"})
    EXPECT_NE(at(log, line), std::string::npos) << line << log;
  // An octave up, for half as long; nothing at the sounds' own pitch.
  EXPECT_NEAR(level(run, 880, 0.3), 0.5 * 0.707 / 2, 0.06) << log;
  EXPECT_NEAR(level(run, 1000, 0.5), 0.5 * 0.707 / 2, 0.06) << log;
  EXPECT_LT(level(run, 440, 0.3), 0.03);
  EXPECT_LT(level(run, 500, 0.5), 0.03);
}

// Two effects end in the same poll; the first "ended" restarts the other,
// whose own end is already on its way: that end belongs to the play before,
// so the restarted effect ends once, a whole length after its new play().
TEST_F(AudioProgramTest, AnEffectRestartedAsItEndsGetsNoStaleEnded) {
  writeFile("blip.wav", test::makeSineWave(tone(440, 0.15)));
  for (int mode : {1, 2}) {
    threadMode = mode;
    ProgramRun run = runGame(R"(
      function log(text) { console.log('event ' + text); }
      var effects = [new Audio('blip.wav'), new Audio('blip.wav')], ready = 0, restartedAt = 0, restarted = null;
      effects.forEach(function (effect) {
        effect.addEventListener('canplaythrough', function () {
          if (++ready < 2) return;
          effects.forEach(function (e) { e.play(); });
          // Both end while nothing polls, so one poll finds both ends.
          for (var until = Date.now() + 600; Date.now() < until;) {}
        });
        effect.addEventListener('ended', function () {
          if (restarted === effect) {
            log('restarted ended after ' + (performance.now() - restartedAt >= 100) + ' paused ' + effect.paused);
          } else if (!restarted) {
            restarted = effects[0] === effect ? effects[1] : effects[0];
            restartedAt = performance.now();
            restarted.play();
          }
        });
      });
    )", 120);
    const std::string& log = run.log;
    std::string once = "event restarted ended after true paused true\n";
    EXPECT_NE(at(log, once), std::string::npos) << "mode " << mode << log;
    EXPECT_EQ(log.find("event restarted ended"), log.rfind("event restarted ended")) << "mode " << mode << log;
  }
}

// Hundreds of effects played in one task all play, and each ends; what a
// page does to an element right after play() (pause, a new time, volume,
// loop, rate, dropping it) holds for the sound that play() started, and
// its events come in a browser's order.
TEST_F(AudioProgramTest, ManyPlaysInOneTaskAndWhatFollowsThemHold) {
  struct Case {
    const char* name;
    double frequency, seconds;
    const char* after; // script run right after play(), e is the element
    const char* events;
  };
  const std::vector<Case> cases = {
      {"paused", 520, 0.3, "e.pause();", "play playing pause"},
      {"seeked", 610, 0.5, "e.currentTime = 0.2; log('seeked at ' + e.currentTime.toFixed(2));",
       "play playing pause ended"},
      {"silent", 730, 0.3, "e.volume = 0;", "play playing pause ended"},
      {"looped", 830, 0.3, "e.loop = true; later(700, function () { seen(e, 'unloop'); e.loop = false; });",
       "play playing unloop pause ended"},
      {"faster", 470, 0.3, "e.playbackRate = 2;", "play playing pause ended"},
      {"dropped", 1050, 0.3, "e = null; gc();", "play playing pause ended"},
  };
  std::string table;
  for (const Case& c : cases) {
    writeFile(std::string(c.name) + ".wav", test::makeSineWave(tone(c.frequency, c.seconds)));
    table += "['" + std::string(c.name) + "', function (e) { " + c.after + " }],";
  }
  writeFile("bulk.wav", test::makeSineWave(tone(440, 0.3)));
  until = "event done\n";
  for (int mode : {1, 2}) {
    threadMode = mode;
    ProgramRun run = runGame("var cases = [" + table + "];\n" + R"(
      function log(text) { console.log('event ' + text); }
      function later(ms, step) { setTimeout(step, ms); }
      var bulk = 300, ended = 0, ends = 0, events = {};
      function seen(element, type) { (events[element._name] = events[element._name] || []).push(type); }
      function watch(element, name, onEnd) {
        element._name = name;
        ['play', 'playing', 'pause', 'ended', 'error'].forEach(function (type) {
          element.addEventListener(type, function () { seen(element, type); if (type === 'ended') onEnd(); });
        });
        return element;
      }
      // The paused case never ends: the others' ends finish the page.
      function caseEnded() {
        if (++ends < cases.length - 1) return;
        cases.forEach(function (c) { log(c[0] + ' ' + events[c[0]].join(' ')); });
        log('done');
      }
      function runCases() {
        cases.forEach(function (c) {
          var e = watch(new Audio(c[0] + '.wav'), c[0], caseEnded);
          e.addEventListener('canplaythrough', function () { e.play(); c[1](e); }, { once: true });
        });
      }
      var first = new Audio('bulk.wav');
      first.addEventListener('canplaythrough', function () {
        var many = [], same = 0, resolved = 0;
        for (var i = 0; i < bulk; i++) many.push(watch(new Audio('bulk.wav'), 'bulk' + i, function () {
          if (++ended < bulk) return;
          for (var j = 0; j < bulk; j++) same += events['bulk' + j].join(' ') === 'play playing pause ended';
          log('bulk ended ' + ended + ' in order ' + same + ' resolved ' + resolved);
          runCases();
        }));
        many.forEach(function (e) { e.volume = 0.003; e.play().then(function () { resolved++; }); });
      }, { once: true });
    )", 1500);
    const std::string& log = run.log;
    ASSERT_NE(at(log, "event done"), std::string::npos) << mode << log;
    EXPECT_NE(at(log, "event bulk ended 300 in order 300 resolved 300\n"), std::string::npos) << mode << log;
    for (const Case& c : cases)
      EXPECT_NE(at(log, "event " + std::string(c.name) + " " + c.events + "\n"), std::string::npos)
          << mode << " " << c.name << log;
    EXPECT_NE(at(log, "event seeked at 0.20\n"), std::string::npos) << mode << log;
    EXPECT_EQ(at(log, "exception"), std::string::npos) << mode << log;
    // Paused at once and at volume 0: not heard. From 0.2 s: the last 0.3 s.
    // Looped for 0.7 s or more; at twice the rate an octave up, for half its
    // length; dropped, the element still plays to its end.
    const double full = 0.5 * 0.707 / 2;
    EXPECT_LT(level(run, 520, 0.3), 0.03) << mode;
    EXPECT_NEAR(level(run, 610, 0.3), full, 0.06) << mode;
    EXPECT_LT(level(run, 730, 0.3), 0.01) << mode;
    EXPECT_GT(level(run, 830, 0.6), full * 0.8) << mode;
    EXPECT_NEAR(level(run, 940, 0.15), full, 0.06) << mode;
    EXPECT_LT(level(run, 470, 0.3), 0.03) << mode;
    EXPECT_NEAR(level(run, 1050, 0.3), full, 0.06) << mode;
  }
}

// Sixty elements of three URLs made and played in one task each load,
// are ready once and end once; played again after the cache let their
// sounds go, they load them again and end again. Decodes run beside the
// script: frames go on while a batch of them runs, more frames for more
// decodes, where decoding on the script thread holds every frame until the
// batch is done however large it is.
TEST_F(AudioProgramTest, ManyElementsOfAFewUrlsLoadAndPlayWhileFramesGoOn) {
  writeFile("blip.wav", test::makeSineWave(tone(440, 0.1)));
  writeFile("chime.ogg", test::makeSineOgg({tone(660, 0.1)}));
  writeFile("ding.wav", test::makeSineWave(tone(880, 0.1)));
  test::SineSpec longTone = tone(500, 4.0, 44100);
  longTone.channels = 2;
  writeFile("long.ogg", test::makeSineOgg({longTone}));
  until = "event done\n";
  for (int mode : {1, 2}) {
    threadMode = mode;
    ProgramRun run = runGame(R"(
      function log(text) { console.log('event ' + text); }
      function later(frames, step) { frames > 0 ? requestAnimationFrame(function () { later(frames - 1, step); }) : step(); }
      var frame = 0;
      (function tick() { frame++; requestAnimationFrame(tick); })();
      var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);
      var elements = [], ends = 0;
      function watch(element) {
        element.seen = { canplaythrough: 0, ended: 0, error: 0 };
        Object.keys(element.seen).forEach(function (type) {
          element.addEventListener(type, function () {
            element.seen[type]++;
            if (type !== 'canplaythrough') ended();
          });
        });
        return element;
      }
      // Elements that were ready once, ended as often as played, never failed.
      function tally(plays) {
        return elements.filter(function (e) {
          return e.seen.canplaythrough === 1 && e.seen.ended === plays && e.seen.error === 0;
        }).length;
      }
      var plays = 1;
      function ended() {
        if (++ends < elements.length) return;
        log('played ' + plays + ': ' + tally(plays));
        if (plays++ === 1) dropCache();
        else batches();
      }
      ['blip.wav', 'chime.ogg', 'ding.wav'].forEach(function (url) {
        for (var i = 0; i < 20; i++) elements.push(watch(new Audio(url)));
      });
      elements.forEach(function (e) { e.volume = 0.02; e.play(); });

      // The cache lets go of sounds not played for the set time, on frames.
      function dropCache() {
        var probe = new MorixAudio();
        probe.addEventListener('canplaythrough', function () {
          var before = probe.duration.toFixed(2);
          morixConfig.setSoundGarbageCollectionTime(0);
          later(6, function () {
            log('cached ' + before + ' then ' + probe.duration);
            ends = 0;
            elements.forEach(function (e) { e.play(); });
          });
        });
        probe.src = base + 'blip.wav';
      }

      // A batch of decodes of distinct URLs, then batches twice as large,
      // until the frames that pass while one runs have grown.
      function batches() {
        var size = 1, next = 0, first = -1, warm = false;
        function start() {
          var started = frame, waiting = size;
          for (var i = 0; i < size; i++) {
            var a = new MorixAudio();
            a.addEventListener('canplaythrough', function () { if (--waiting === 0) done(frame - started); });
            a.addEventListener('error', function () { log('error'); });
            a.src = base + 'long.ogg?' + (next++);
          }
        }
        function done(frames) {
          if (warm && first < 0) {
            first = frames;
          } else if (warm && (frames >= first + 3 || size >= 128)) {
            log('frames grew with decodes ' + (frames >= first + 3));
            log('done');
            return;
          }
          if (warm) size *= 2;
          warm = true;
          requestAnimationFrame(start);
        }
        requestAnimationFrame(start);
      }
    )", 1500);
    const std::string& log = run.log;
    ASSERT_NE(at(log, "event done"), std::string::npos) << mode << log;
    for (const char* line : {"event played 1: 60\n", "event cached 0.10 then 0\n", "event played 2: 60\n",
                             "event frames grew with decodes true\n"})
      EXPECT_NE(at(log, line), std::string::npos) << mode << " " << line << log;
    EXPECT_EQ(at(log, "event error"), std::string::npos) << mode << log;
    EXPECT_EQ(at(log, "exception"), std::string::npos) << mode << log;
  }
}

TEST_F(AudioProgramTest, MorixAudioMembersAndFailures) {
  test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  Bytes early = test::makeSineWave(tone(300, 0.3));
  server.writeFile("early.wav", std::string(early.begin(), early.end()));
  writeFile("tone.wav", test::makeSineWave(tone(440, 0.3)));
  writeFile("tune.mp3", test::makeSineMp3(tone(880, 0.5, 44100)));
  writeFile("broken.mp3", Bytes(4000, 0x5a));
  ProgramRun run = runGame(R"(
    function log(text) { console.log('event ' + text); }
    var base = location.href.substring(0, location.href.lastIndexOf('/') + 1);
    var a = new MorixAudio();
    a.volume = 1.5; log('volume ' + a.volume);
    a.volume = -2; log('volume ' + a.volume);
    a.volume = 1;
    a.addEventListener('ended', function () { log('first ended'); });
    a.addEventListener('ended', function () { log('second ended'); });
    a.addEventListener('progress', function () {});
    a.play();
    a.src = base + 'tone.wav';
    // A file already read may be ready, and playing, before src returns: its
    // time has then just begun and its duration is known.
    log('effect time ' + (a.currentTime < 0.05 ? 'at start' : a.currentTime) + ' duration ' +
        (a.duration === 0 || Math.abs(a.duration - 0.3) < 1e-6 ? 'none or known' : a.duration));

    var b = new MorixAudio();
    b.addEventListener('canplaythrough', function () { b.play(); });
    b.addEventListener('ended', function () { log('broken ended'); });
    b.src = base + 'broken.mp3';
    setTimeout(function () { log('broken at ' + b.currentTime + ' of ' + b.duration); }, 500);

    // The music's copy cannot be written: its file name is too long.
    var c = new MorixAudio();
    c.addEventListener('canplaythrough', function () { log('unsaved ready'); });
    c.addEventListener('error', function (code) { log('unsaved error ' + code); });
    c.src = base + 'tune.mp3?v=/' + new Array(300).join('x');

    // The answer for an earlier src arrives after src has changed.
    var d = new MorixAudio();
    var ready = 0;
    d.addEventListener('canplaythrough', function () { ready++; });
    d.src = ')" + server.url("/files/early.wav") + R"(';
    d.src = base + 'tone.wav';
    setTimeout(function () { log('replaced src ready ' + ready + ' times'); }, 1000);
  )", 90);
  const std::string& log = run.log;
  EXPECT_NE(at(log, "event volume 1\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "event volume 0\n"), std::string::npos) << log;
  EXPECT_NE(at(log, "JSAudio::addEventListener(progress)"), std::string::npos) << log;
  EXPECT_NE(at(log, "event second ended"), std::string::npos) << log;
  EXPECT_EQ(at(log, "event first ended"), std::string::npos) << log;
  EXPECT_NE(at(log, "event effect time at start duration none or known"), std::string::npos) << log;
  EXPECT_NE(at(log, "event broken at 0 of 0"), std::string::npos) << log;
  EXPECT_EQ(at(log, "event broken ended"), std::string::npos) << log;
  EXPECT_NE(at(log, "event unsaved error 1"), std::string::npos) << log;
  EXPECT_NE(at(log, "JMMusicLoader::make cannot write the music"), std::string::npos) << log;
  EXPECT_EQ(at(log, "event unsaved ready"), std::string::npos) << log;
  EXPECT_NE(at(log, "event replaced src ready 1 times"), std::string::npos) << log;
  EXPECT_LT(test::toneLevel(run.sound, 0, kRate, 300), 0.002);
}

// The calls web game engines make on audio elements when they fall back to
// HTML5 audio, written from their documented usage: three sounds of known
// lengths and pitches.
class AudioEnginePatternsTest : public AudioProgramTest {
protected:
  void SetUp() override {
    AudioProgramTest::SetUp();
    writeFile("music.mp3", test::makeSineMp3(tone(880, 1.5, 44100)));
    writeFile("blip.wav", test::makeSineWave(tone(440, 0.3)));
    writeFile("chime.ogg", test::makeSineOgg({tone(660, 0.4)}));
  }
  static size_t count(const std::string& log, const std::string& line) {
    size_t n = 0;
    for (size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1)) ++n;
    return n;
  }
  // No script error, and both effects heard (for their seconds played). The
  // music's passes are checked by the times the page reads.
  void expectClean(const ProgramRun& run, double blip, double chime) {
    EXPECT_EQ(at(run.log, "exception"), std::string::npos) << run.log;
    EXPECT_EQ(at(run.log, "RangeError"), std::string::npos) << run.log;
    EXPECT_EQ(at(run.log, "event error"), std::string::npos) << run.log;
    EXPECT_GT(level(run, 440, blip), 0.05) << run.log;
    EXPECT_GT(level(run, 660, chime), 0.05) << run.log;
  }
};

// Each effect element keeps its own time: a paused one stays where it
// stopped and goes on from there, a time set before play starts it there,
// an ended one reads its length, and another element's play touches none
// of it.
TEST_F(AudioEnginePatternsTest, EffectsKeepTheirOwnTime) {
  writeFile("long.wav", test::makeSineWave(tone(520, 1.0)));
  ProgramRun run = runGame(R"(
    function log(text) { console.log('event ' + text); }
    var a = new Audio('long.wav'), b = new Audio('long.wav'), c = new Audio('blip.wav');
    c.addEventListener('ended', function () {
      log('c ended at ' + c.currentTime.toFixed(2) + ' ' + c.paused + ' ' + c.ended);
    });
    var pausedAt = -1;
    a.addEventListener('canplaythrough', function once() {
      a.removeEventListener('canplaythrough', once);
      a.play();
      setTimeout(function () {
        a.pause();
        pausedAt = a.currentTime;
        b.currentTime = 0.5;
        b.play();
        c.play();
        log('a paused ' + (pausedAt > 0.1 && pausedAt < 1) + ' ' + a.paused + ' ' + a.ended);
        setTimeout(function () {
          log('b from its time ' + (b.currentTime > 0.5) + ' ' + b.paused + ', a kept ' +
              (a.currentTime === pausedAt));
          a.play();
          setTimeout(function () { log('a went on ' + (a.currentTime > pausedAt) + ' ' + a.paused); }, 200);
        }, 200);
      }, 300);
    });
  )", 150);
  const std::string& log = run.log;
  EXPECT_NE(at(log, "event a paused true true false"), std::string::npos) << log;
  EXPECT_NE(at(log, "event c ended at 0.30 true true"), std::string::npos) << log;
  EXPECT_NE(at(log, "event b from its time true false, a kept true"), std::string::npos) << log;
  EXPECT_NE(at(log, "event a went on true false"), std::string::npos) << log;
}

// An unmodified Phaser 3 game from npm: with no Web Audio it takes its
// HTML5 sound manager, which must not wait for an unlock it never asks for;
// the player's tap plays an effect and the music, both heard.
TEST_F(AudioEnginePatternsTest, PhaserGamePlaysItsSoundsOnATap) {
  std::string phaser = test::npmPackageFile("phaser@3.90.0", "dist/phaser.min.js");
  if (phaser.empty()) GTEST_SKIP() << "phaser could not be fetched from npm";
  for (int mode : {1, 2}) {
    threadMode = mode;
    ProgramRun run = runGame(phaser + R"(
      function log(text) { console.log('event ' + text); }
      new Phaser.Game({ type: Phaser.WEBGL, width: 320, height: 240, banner: false, scene: {
        preload: function () { this.load.audio('blip', 'blip.wav'); this.load.audio('music', 'music.mp3'); },
        create: function () {
          var sound = this.sound;
          log('manager ' + (sound instanceof Phaser.Sound.HTML5AudioSoundManager ? 'HTML5' : 'other') +
              ' locked ' + sound.locked);
          this.input.once('pointerdown', function () {
            log('tap');
            var blip = sound.add('blip'), music = sound.add('music');
            blip.once('complete', function () { log('blip complete'); });
            music.once('complete', function () { log('music complete'); });
            blip.play();
            music.play();
          });
        } } });
    )", 240, "70 0 0 100 100\n72 1 0 100 100\n");
    const std::string& log = run.log;
    EXPECT_NE(at(log, "event manager HTML5 locked false"), std::string::npos) << mode << log;
    EXPECT_LT(at(log, "event tap"), at(log, "event blip complete")) << mode << log;
    EXPECT_LT(at(log, "event blip complete"), at(log, "event music complete")) << mode << log;
    EXPECT_EQ(at(log, "exception"), std::string::npos) << mode << log;
    EXPECT_GT(level(run, 440, 0.3), 0.05) << mode;
    EXPECT_GT(level(run, 880, 1.5), 0.05) << mode;
  }
}

// Howler 2's HTML5 path: a node per sound loaded with load() after its
// source, the length read at canplaythrough; a loop is Howler's own restart
// once the node has ended, a single play ends on "ended"; the first touch
// loads every node again.
TEST_F(AudioEnginePatternsTest, Howler2Html5Audio) {
  until = "event done\n";
  ProgramRun run = runGame(R"(
    function log(text) { console.log('event ' + text); }
    document.body.appendChild(document.createElement('canvas'));
    var howls = [];
    function Howl(src, loop, passes) {
      var self = this, node = self.node = new Audio();
      self.src = src; self.loop = loop; self.passes = passes; self.ends = 0;
      howls.push(self);
      node.addEventListener('error', function () { log('error ' + src); }, false);
      var loadFn = function () {
        self.duration = Math.ceil(node.duration * 10) / 10;
        node.removeEventListener('canplaythrough', loadFn, false);
        log('load ' + src + ' ' + self.duration);
      };
      node.addEventListener('canplaythrough', loadFn, false);
      node.src = src;
      node.preload = 'auto';
      node.volume = 1;
      node.load();
    }
    Howl.prototype.play = function () {
      var self = this, node = self.node;
      function playHtml5() {
        node.currentTime = 0;
        node.muted = false;
        node.volume = 1;
        node.playbackRate = 1;
        node.play().then(function () { node._unlocked = true; });
        if (self.loop) {
          self.timer = setTimeout(function () { self.ended(); }, self.duration * 1000);
        } else {
          var endFn = function () { node.removeEventListener('ended', endFn, false); self.ended(); };
          node.addEventListener('ended', endFn, false);
        }
      }
      if (node.readyState >= 3) { playHtml5(); return; }
      var listener = function () { node.removeEventListener('canplaythrough', listener, false); playHtml5(); };
      node.addEventListener('canplaythrough', listener, false);
    };
    Howl.prototype.ended = function () {
      var self = this, node = self.node;
      if (!node.paused && !node.ended && node.currentTime < self.duration) {
        setTimeout(function () { self.ended(); }, 100);
        return;
      }
      log('end ' + self.src + ' ' + (++self.ends));
      if (self.ends >= self.passes) {
        if (howls.every(function (howl) { return howl.ends >= howl.passes; })) log('done');
        return;
      }
      node.currentTime = 0;
      node.pause();
      self.play();
    };
    var music = new Howl('music.mp3', true, 3);
    var blip = new Howl('blip.wav', false, 2);
    var chime = new Howl('chime.ogg', true, 2);
    document.body.addEventListener('touchend', function () {
      howls.forEach(function (howl) {
        if (!howl.node._unlocked) { howl.node._unlocked = true; howl.node.load(); }
      });
      howls.forEach(function (howl) { howl.play(); });
    });
  )", 1500, "20 0 0 100 100\n22 1 0 100 100\n");
  const std::string& log = run.log;
  for (const char* loaded : {"event load music.mp3 1.5\n", "event load blip.wav 0.3\n",
                             "event load chime.ogg 0.4\n"})
    EXPECT_NE(at(log, loaded), std::string::npos) << loaded << log;
  EXPECT_NE(at(log, "event end music.mp3 3"), std::string::npos) << log;
  EXPECT_NE(at(log, "event end blip.wav 2"), std::string::npos) << log;
  EXPECT_NE(at(log, "event end chime.ogg 2"), std::string::npos) << log;
  expectClean(run, 0.6, 0.8);
}

// Howler 2 from npm, with no Web Audio here, plays sprites on audio
// elements: it moves the element to the sprite's start, plays, and when a
// timer of the sprite's length fires, stops it once the element's time has
// reached the sprite's end (else it looks again 100 ms later). Sprites of a
// WAV and of an Ogg file sound for their own length and not into the next.
TEST_F(AudioEnginePatternsTest, HowlerSpritesStopAtTheirEnd) {
  std::string howler = test::npmPackageFile("howler@2.2.4", "dist/howler.js");
  if (howler.empty()) GTEST_SKIP() << "howler could not be fetched from npm";
  struct File {
    const char* name;
    double a, b, c; // the tones of sprites a (0-400 ms), b (400-700), c (700-1000)
  };
  const std::vector<File> files = {{"sprites.wav", 440, 660, 880}, {"sprites.ogg", 500, 750, 1000}};
  for (const File& file : files) {
    std::vector<test::SineSpec> parts = {tone(file.a, 0.4, 44100), tone(file.b, 0.3, 44100),
                                         tone(file.c, 0.3, 44100)};
    bool ogg = std::string(file.name).find(".ogg") != std::string::npos;
    writeFile(file.name, ogg ? test::makeSineOggParts(parts) : test::makeSineWaveParts(parts));
  }
  until = "event done\n";
  for (int mode : {1, 2}) {
    threadMode = mode;
    ProgramRun run = runGame(howler + R"(
      function log(text) { console.log('event ' + text); }
      var files = ['sprites.wav', 'sprites.ogg'], order = ['a', 'b', 'a', 'b'];
      function playAll(at) {
        if (at === files.length) { log('done'); return; }
        var howl = new Howl({ src: [files[at]], sprite: { a: [0, 400], b: [400, 300], c: [700, 300] } });
        howl.on('loaderror', function () { log('load error ' + files[at]); });
        howl.once('load', function () {
          var played = 0;
          howl.on('end', function () {
            log('end ' + files[at] + ' ' + order[played]);
            if (++played === order.length) setTimeout(function () { playAll(at + 1); }, 100);
            else setTimeout(function () { howl.play(order[played]); }, 0);
          });
          howl.play(order[0]);
        });
      }
      playAll(0);
    )", 1500);
    const std::string& log = run.log;
    ASSERT_NE(at(log, "event done"), std::string::npos) << mode << log;
    EXPECT_EQ(at(log, "exception"), std::string::npos) << mode << log;
    // Sprite a sounded twice (0.8 s), b twice (0.6 s), c never: against a,
    // what ran over stays within the tolerances, 100 ms more a play does not.
    // Howler stops a sprite from a timer, which a busy machine fires late:
    // b and c allow 70 ms a play for that and the mixing period.
    for (const File& file : files) {
      double a = test::toneAmount(run.sound, 0, kRate, file.a);
      EXPECT_GT(a / (0.5 * 0.707 / 2), 0.5) << mode << file.name;
      double b = test::toneAmount(run.sound, 0, kRate, file.b) / a;
      EXPECT_GT(b, 0.65) << mode << file.name;
      EXPECT_LT(b, (0.6 + 2 * 0.07) / 0.8) << mode << file.name;
      EXPECT_LT(test::toneAmount(run.sound, 0, kRate, file.c) / a, 0.175) << mode << file.name;
    }
  }
}

TEST_F(AudioProgramTest, TheDemoLoopsItsMusic) {
  ProgramRun run = runDirectory(std::string(MORIX_BUNDLE_DIR) + "/demo", 480);
  EXPECT_NE(at(run.log, "demo: music playing"), std::string::npos) << run.log;
  // The track is 4 s long; half a second past its end it sounds again,
  // counted from where it starts in the recording (a busy machine starts
  // the game late). The last moments of the output are the program
  // stopping, which may cut the sound early.
  size_t frames = run.sound.size() / 2, start = 0;
  while (start < frames && std::abs(run.sound[start * 2]) <= 300) ++start;
  ASSERT_GE(frames, start + 5 * kRate) << run.log;
  EXPECT_GT(test::rms(run.sound, 0, start + kRate * 9 / 2, start + 5 * kRate), 300.0);
}

} // namespace
} // namespace zelo
