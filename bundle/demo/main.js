// The demo game: shows the engine running frames, timers, animation frames,
// input and error reporting, all through the browser-like layer.
var drawn = 0;
var touches = 0;
var started = performance.now();

console.log('demo: started on ' + navigator.userAgent + ', screen ' + innerWidth + 'x' + innerHeight +
            ', thread mode ' + morixConfig.threadMode);

function draw(now) {
  drawn++;
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);

document.addEventListener('touchstart', function (e) {
  touches++;
  console.log('demo: touch ' + e.changedTouches[0].identifier + ' at ' +
              e.changedTouches[0].clientX + ',' + e.changedTouches[0].clientY);
});

window.addEventListener('error', function (e) {
  console.log('demo: window saw the error "' + e.message + '"');
});

var ticks = 0;
setInterval(function () {
  ticks++;
  var seconds = (performance.now() - started) / 1000;
  console.log('demo: ' + ticks + ' s: ' + drawn + ' animation frames, ' +
              (drawn / seconds).toFixed(1) + ' fps, ' + touches + ' touches');
}, 1000);

setTimeout(function () {
  throw new Error('demo: thrown on purpose to show how errors are reported');
}, 1500);
