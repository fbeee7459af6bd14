// A page that takes input on its canvas as engines do: pointer, touch and
// mouse events on the canvas, some also on the document and the window,
// which they reach by bubbling. A touch start right of x 500 is cancelled.
var canvas = document.createElement('canvas');
canvas.width = innerWidth;
canvas.height = innerHeight;
document.body.appendChild(canvas);
function place(e) { return e.clientX + ',' + e.clientY + ' offset ' + e.offsetX + ',' + e.offsetY; }
function describe(e) {
  if (e.changedTouches) {
    var touch = e.changedTouches[0];
    return e.touches.length + ' held, ' + touch.identifier + ' at ' + touch.clientX + ',' + touch.clientY +
           (touch.target === canvas ? '' : ' elsewhere');
  }
  var buttons = ' b' + e.button + '/' + e.buttons + ' ';
  if (e.pointerType) return e.pointerType + ' ' + e.pointerId + (e.isPrimary ? ' primary' : '') + buttons + place(e);
  return buttons.substring(1) + place(e);
}
['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'touchstart', 'touchmove', 'touchend',
 'touchcancel', 'mousedown', 'mousemove', 'mouseup', 'click', 'auxclick', 'dblclick'].forEach(function (type) {
  canvas.addEventListener(type, function (e) {
    if (type === 'touchstart' && e.changedTouches[0].clientX >= 500) e.preventDefault();
    alert('EV ' + type + ' ' + describe(e) + (e.target === canvas ? '' : ' not at the canvas'));
  });
});
window.addEventListener('touchstart', function (e) { alert('EV window touchstart ' + (e.target === canvas)); });
document.addEventListener('pointerup', function (e) { alert('EV document pointerup ' + (e.target === canvas)); });
document.addEventListener('visibilitychange', function () {
  alert('EV visibilitychange ' + document.visibilityState + ' ' + document.hidden);
});
alert('READY');
