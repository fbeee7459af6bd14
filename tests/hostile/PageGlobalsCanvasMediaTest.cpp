// The 2D context (its gradients, image data and text metrics) and the audio
// and video elements answer a page that took the language's built-ins as
// they answer one that left them alone, in both thread modes, with the
// built-ins taken before their layers load and after. A page that took
// them still draws the pixels it drew before, and hears its sound through
// to its end.
#include "SurfaceProbe.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

// Each subject's make draws a little first, so that the context's paths,
// text, styles and transforms run while the built-ins are taken too.
const char* const kCanvasMediaSubjects = R"JS(
var body = document.body;
function context() {
  var canvas = document.createElement('canvas');
  canvas.width = 48; canvas.height = 32;
  var x = canvas.getContext('2d');
  x.font = 'italic bold 12px "Noto Sans", sans-serif';
  x.fillStyle = 'rgba(10, 200, 30, 0.5)';
  x.strokeStyle = '#f80';
  x.fillRect(1, 1, 20, 10);
  x.beginPath(); x.moveTo(2, 2); x.lineTo(40, 20); x.arc(20, 16, 8, 0, 6); x.closePath();
  x.fill(); x.stroke();
  x.fillText('Hi', 4, 20);
  return x;
}
var source = context();
function placed(tag) { var element = document.createElement(tag); body.appendChild(element); return element; }
var SUBJECTS = [
  { name: '2d', make: context, args: {
      fillRect: function () { return [2, 2, 9, 5]; }, strokeRect: function () { return [2, 2, 9, 5]; },
      clearRect: function () { return [3, 3, 4, 4]; }, rect: function () { return [1, 1, 6, 6]; },
      moveTo: function () { return [3, 4]; }, lineTo: function () { return [30, 12]; },
      arc: function () { return [10, 10, 5, 0, 3]; }, ellipse: function () { return [10, 10, 5, 3, 0.5, 0, 6]; },
      quadraticCurveTo: function () { return [5, 20, 30, 4]; },
      bezierCurveTo: function () { return [5, 20, 30, 4, 40, 30]; },
      fill: function () { return ['evenodd']; }, clip: function () { return ['nonzero']; },
      fillText: function () { return ['Text', 2, 14]; }, strokeText: function () { return ['Text', 2, 14, 30]; },
      measureText: function () { return ['Text']; },
      drawImage: function () { return [source.canvas, 1, 2, 20, 10]; },
      getImageData: function () { return [0, 0, 8, 4]; },
      putImageData: function () { return [source.getImageData(0, 0, 6, 6), 3, 3]; },
      createImageData: function () { return [4, 2]; },
      createLinearGradient: function () { return [0, 0, 20, 0]; },
      createRadialGradient: function () { return [8, 8, 1, 10, 10, 9]; },
      setTransform: function () { return [1, 0.2, 0, 1, 2, 3]; }, transform: function () { return [1, 0, 0.3, 1, 0, 0]; },
      translate: function () { return [2, 1]; }, scale: function () { return [2, 1.5]; }, rotate: function () { return [0.3]; },
      setLineDash: function () { return [[2, 1]]; }, isPointInPath: function () { return [10, 10]; } } },
  { name: 'gradient-painted 2d', make: function () {
      var x = context(), g = x.createLinearGradient(0, 0, 40, 0);
      g.addColorStop(0, 'red'); g.addColorStop(1, 'rgba(0, 0, 255, 0.5)');
      x.fillStyle = g; x.strokeStyle = g;
      return x;
    }, args: { fillRect: function () { return [0, 0, 40, 20]; }, fillText: function () { return ['Go', 2, 14]; },
               arc: function () { return [10, 10, 5, 0, 3]; } } },
  { name: 'linear gradient', make: function () { return source.createLinearGradient(0, 0, 20, 4); },
    args: { addColorStop: function () { return [0.5, '#0f0']; } } },
  { name: 'radial gradient', make: function () {
      var g = source.createRadialGradient(4, 4, 1, 8, 8, 9);
      g.addColorStop(0, 'white');
      return g;
    }, args: { addColorStop: function () { return [1, 'rgb(1, 2, 3)']; } } },
  { name: 'image data', make: function () { return source.getImageData(0, 0, 4, 4); } },
  { name: 'made image data', make: function () { return new ImageData(3, 2); } },
  { name: 'text metrics', make: function () { return source.measureText('metrics'); } },
  { name: 'audio', make: function () { return new Audio(); }, skip: ['play'] },
  { name: 'audio element', make: function () { return placed('audio'); }, skip: ['play'] },
  { name: 'audio with a source', make: function () { return new Audio('missing.wav'); }, skip: ['play'] },
  { name: 'video element', make: function () { return placed('video'); }, skip: ['play'] },
];
)JS";

// The table gives each subject a make function and, where a call needs sensible arguments,
// functions that return them. These are functions so that values are built when asked for:
// putImageData, for one, reads its pixels from the shared source context at that moment. The four
// audio and video subjects name play in their skip lists, so starting a sound is covered by the
// test further down and not here.
TEST(PageGlobalsCanvasMedia, TheContextAndMediaElementsAnswerAsWithTheBuiltInsIntact) {
  // Two orders by two thread modes make four separate runs of the same table. The order's text
  // goes to the probe as it stands, so it has to be a word the probe knows.
  for (const char* order : {"first", "second"}) {
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string("taken ") + order + ", thread mode " + mode);
      SurfaceProbeRun probe = runSurfaceProbe(kCanvasMediaSubjects, order, mode);
      // A probe that stopped halfway could hand back empty lists, and the checks below would then
      // pass on nothing. This one rules that out, and as an EXPECT it still lets the others report
      // what was gathered.
      EXPECT_TRUE(probe.done) << probe.run.output;
      // The message is the list of differences alone, one reason the probe keeps them apart from
      // the run's whole output.
      EXPECT_TRUE(probe.differences.empty()) << joinedLines(probe.differences);
      // Errors are asked for separately from differences, since a script error need not change an
      // answer that gets compared.
      EXPECT_TRUE(probe.scriptErrors.empty()) << joinedLines(probe.scriptErrors);
      EXPECT_EQ(probe.alerts, 0) << probe.run.output;
    }
  }
}

// Draws with the built-ins intact, takes them, draws the same again and
// compares every pixel read back; then plays a short sound to its end.
const char* const kDrawAndHear = R"JS(
var log = console.log.bind(console), global = this;
function drawn() {
  var canvas = document.createElement('canvas');
  canvas.width = 64; canvas.height = 48;
  var x = canvas.getContext('2d');
  x.font = 'bold 14px sans-serif';
  x.fillStyle = '#3c8';
  x.fillRect(2, 2, 30, 20);
  var g = x.createRadialGradient(30, 24, 2, 32, 24, 20);
  g.addColorStop(0, 'rgba(255, 255, 0, 0.8)'); g.addColorStop(1, 'blue');
  x.fillStyle = g;
  x.beginPath(); x.arc(32, 24, 18, 0, 5); x.bezierCurveTo(10, 40, 50, 40, 60, 4); x.fill();
  x.strokeStyle = 'rgb(200, 20, 20)'; x.lineWidth = 3; x.lineJoin = 'round'; x.lineCap = 'round';
  x.save(); x.rotate(0.2); x.strokeRect(8, 4, 30, 18); x.restore();
  x.fillStyle = 'white'; x.fillText('Ag', 6, 40);
  x.putImageData(x.getImageData(0, 0, 8, 8), 50, 36);
  x.drawImage(canvas, 0, 0, 16, 16, 40, 0, 24, 24);
  var data = x.getImageData(0, 0, 64, 48).data, sum = 0;
  for (var i = 0; i < data.length; i++) sum = (sum * 31 + data[i]) % 1000000007;
  return sum;
}
var before = drawn();
var owners = [Math, JSON, Reflect, Object.getPrototypeOf(Uint8Array), Object.getPrototypeOf(Uint8Array.prototype)];
['Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Date', 'RegExp', 'Promise', 'Map', 'Set',
 'WeakMap', 'Error', 'ArrayBuffer', 'Uint8Array', 'Uint8ClampedArray', 'Int32Array', 'Float32Array', 'Float64Array']
  .forEach(function (name) { owners.push(global[name], global[name].prototype); });
owners.push(Object.getPrototypeOf(performance), performance);
var taken = owners.map(function (owner) {
  return Object.getOwnPropertyNames(owner).filter(function (name) {
    var d = Object.getOwnPropertyDescriptor(owner, name);
    return name !== 'constructor' && d.configurable && typeof d.value === 'function';
  });
});
for (var o = 0; o < owners.length; o++) for (var n = 0; n < taken[o].length; n++) delete owners[o][taken[o][n]];
var after = drawn();
log('RESULT pixels ' + (after === before ? 'same' : 'differ ' + before + ' ' + after));
var sound = new Audio('tone.wav'), updates = 0;
sound.addEventListener('timeupdate', function () { updates++; });
sound.addEventListener('ended', function () {
  log('RESULT ended after ' + (updates > 0 ? 'timeupdates' : 'none') + ', paused ' + sound.paused);
  log('RESULT done');
});
sound.addEventListener('error', function () { log('RESULT error'); log('RESULT done'); });
sound.addEventListener('playing', function () { log('RESULT playing'); });
sound.play();
)JS";

// The page collects the names to take for every owner first and deletes them afterwards with plain
// loops, because filter, forEach and getOwnPropertyNames are themselves among what goes.
// Constructors, accessors and members that are not configurable stay. The second drawing then runs
// the very same function as the first, so the two sums can differ by nothing but what the
// runtime's drawing code did without the built-ins.
TEST(PageGlobalsCanvasMedia, APageThatTookTheBuiltInsDrawsTheSamePixelsAndHearsItsSoundEnd) {
  SineSpec tone;
  // The HTML standard has a playing element send timeupdate at least every 250 ms or so. At 0.6 s
  // there is room for about two before the end (0.6 / 0.25 = 2.4), while the run stays short.
  tone.seconds = 0.6;
  Bytes wave = makeSineWave(tone);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    // Both directories are made anew for each mode, so nothing the first run cached can serve the
    // second.
    ScratchDir game, cache;
    writeGame(game, kDrawAndHear);
    // The name has to match the one the page gives to Audio. The string is built from a range and
    // not from a pointer, so zero bytes in the samples do not cut it short.
    game.write("tone.wav", std::string(wave.begin(), wave.end()));
    // The page logs its last line from the ended handler and also from the error handler, so a
    // sound that fails to load finishes the script too, and the checks on playing and ended then
    // tell what went wrong.
    MorixRun run = runMorixUntil({game.path(), "--headless", "--thread-mode", mode, "--cache", cache.path()},
                                 "RESULT done", std::chrono::seconds(30));
    // The sum folds 64 x 48 x 4 = 12288 bytes in order, so moved pixels change it as well as
    // altered ones: bytes 1, 2 give 33 where 2, 1 give 63. Each step stays below 2^53 (about 31
    // times 1000000007), so the arithmetic is exact. On a mismatch the page logs both sums.
    EXPECT_TRUE(has(run, "RESULT pixels same")) << run.output;
    EXPECT_TRUE(has(run, "RESULT playing")) << run.output;
    // The page writes "none" in place of "timeupdates" when no update came before the end, so this
    // one line checks the updates, the ended event and the paused state the element is left in.
    EXPECT_TRUE(has(run, "RESULT ended after timeupdates, paused true")) << run.output;
    // The page logs no such text itself. A match would come from the rest of the program's output,
    // even where the lines above are all as expected.
    EXPECT_FALSE(has(run, "exception info")) << run.output;
  }
}

} // namespace
} // namespace zelo::test
