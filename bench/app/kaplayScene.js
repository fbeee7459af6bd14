// A platformer-like KAPLAY scene, run after the library: a hero that runs
// and jumps over platforms, coins that spawn every tenth of a second and go
// when taken or after three seconds, dust that lives half a second, a score
// label redrawn every frame, a camera that follows. The page has no sound
// and no layout: the library's audio context and resize observer get
// stand-ins that do nothing, and so does the document's font set. Writes the longest gap between two frames
// after the first second, and its frames with the dust it made, the work that does not hang on the clock.
function standIn() {
  return { gain: { value: 1, setValueAtTime: function () {} }, playbackRate: { value: 1 }, detune: { value: 0 },
    pan: { value: 0 }, connect: function () {}, disconnect: function () {}, start: function () {}, stop: function () {} };
}
window.AudioContext = function () {
  this.currentTime = 0;
  this.state = 'running';
  this.sampleRate = 44100;
  this.destination = standIn();
  this.createGain = this.createBufferSource = this.createStereoPanner = standIn;
  this.createBuffer = function () { return { duration: 0, getChannelData: function () { return new Float32Array(1); } }; };
  this.decodeAudioData = function (data, done) { var buffer = { duration: 0 }; if (done) done(buffer); return Promise.resolve(buffer); };
  this.resume = this.suspend = function () { return Promise.resolve(); };
};
window.ResizeObserver = function () { this.observe = this.unobserve = this.disconnect = function () {}; };
if (!document.fonts) document.fonts = { check: function () { return true; }, add: function () {}, ready: Promise.resolve() };

kaplay({ width: 640, height: 480, background: [40, 44, 60], global: true });
setGravity(1600);
for (var i = 0; i < 40; i++) {
  add([rect(120, 20), pos(i * 160, 400 - (i % 3) * 60), area(), body({ isStatic: true }), color(90, 200, 120)]);
}
var hero = add([rect(24, 32), pos(40, 200), area(), body(), color(255, 200, 60)]);
var label = add([text('score 0', { size: 18 }), pos(12, 12), fixed(), color(255, 255, 255)]);
var score = 0, frames = 0, made = 0, dir = 1, last = 0, worst = 0;
hero.onCollide('coin', function (coin) { destroy(coin); score++; });
loop(0.1, function () {
  add([circle(6), pos(hero.pos.x + 80 + rand(0, 300), rand(150, 330)), area(), color(255, 220, 0), opacity(1),
       lifespan(3), 'coin']);
});
onUpdate(function () {
  frames++;
  hero.move(200 * dir, 0);
  if (hero.pos.x > 6000) dir = -1;
  if (hero.pos.x < 40) dir = 1;
  if (hero.isGrounded() && frames % 40 === 0) hero.jump(700);
  if (hero.pos.y > 900) hero.pos = vec2(hero.pos.x, 100);
  for (var k = 0; k < 6; k++, made++) {
    add([rect(3, 3), pos(hero.pos.x + rand(-8, 8), hero.pos.y + 30), color(200, 200, 200), opacity(1),
         move(rand(180, 360), rand(20, 80)), lifespan(0.5, { fade: 0.3 })]);
  }
  label.text = 'score ' + score + ' objects ' + get('*').length;
  setCamPos(hero.pos.x, 240);
  var now = performance.now();
  if (frames > 60) worst = Math.max(worst, now - last);
  last = now;
  if (frames % 30 === 0) console.log('WORST GAP ' + worst.toFixed(1));
  if (frames % 10 === 0) console.log('WORK ' + frames + ' frames ' + made + ' made');
});
