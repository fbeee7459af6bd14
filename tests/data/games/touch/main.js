// Reports every touch it gets: the touch's id and place and how many are held.
['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
  document.addEventListener(type, function (e) {
    var list = [];
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      list.push(t.identifier + '@' + t.clientX + ',' + t.clientY);
    }
    alert('T ' + type + ' ' + list.join(' ') + ' held ' + e.touches.length);
  });
});
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
function draw() {
  gl.clearColor(0, 0, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
