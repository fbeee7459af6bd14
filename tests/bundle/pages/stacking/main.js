// Pages of canvases laid out and stacked at random, one every 4 frames: each
// is made of divs and canvases put into each other at random, positioned
// statically, relatively, absolutely or fixed by px, %, vw and vh from
// either side, with margins, padding, borders, z-index and display:block
// drawn from small sets, and every canvas filled with its own colour. Two
// frames after a page is made it reports, for a grid of points, the canvas
// elementFromPoint answers there ("-" for another element), leaving out
// points within a pixel of a canvas's edge. The test reads the picture of
// each page's last frame: a point that hits a canvas shows its colour.
var PAGES = 48, FRAMES_PER_PAGE = 4;
var COLOURS = ['#ff0000', '#00ff00', '#0000ff', '#ffff00', '#00ffff', '#ff00ff'];
var random;
function seeded(seed) {
  return function () {
    seed = (seed + 0x6d2b79f5) | 0;
    var t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
function pick(list) { return list[Math.floor(random() * list.length)]; }
// Lengths that give whole pixels on the 480x320 screen and the parents'.
function offset(axis) { return pick(['0px', '20px', '40px', '60px', '25%', '50%', axis === 'x' ? '10vw' : '25vh']); }
function size(axis) { return pick(['', '', '80px', '120px', '50%', '100%', axis === 'x' ? '25vw' : '50vh']); }
function declare(style, name, value) { return value === '' ? style : style + name + ':' + value + ';'; }
function placed(style, kind) {
  var position = pick(kind === 'canvas' ? ['static', 'static', 'relative', 'absolute', 'absolute', 'fixed']
                                        : ['static', 'relative', 'absolute']);
  style = declare(style, 'position', position);
  if (position !== 'static') {
    style = declare(style, pick(['left', 'right']), offset('x'));
    style = declare(style, pick(['top', 'bottom']), offset('y'));
  }
  style = declare(style, 'z-index', pick(['', '', '-1', '0', '1', '2', '5']));
  style = declare(style, 'margin-left', pick(['', '10px', '20px']));
  style = declare(style, 'margin-top', pick(['', '10px', '20px']));
  return declare(declare(style, 'width', size('x')), 'height', size('y'));
}
var canvases = [];
function makePage(page) {
  random = seeded(page + 1);
  while (document.body.childNodes.length) document.body.removeChild(document.body.childNodes[0]);
  canvases = [];
  var parents = [document.body];
  for (var d = pick([0, 1, 2]); d > 0; d--) {
    var div = document.createElement('div');
    var style = declare(declare('', 'padding', pick(['', '10px', '20px'])), 'border', pick(['', '10px solid red']));
    div.setAttribute('style', placed(style, 'div'));
    pick(parents).appendChild(div);
    parents.push(div);
  }
  for (var n = 0, count = pick([2, 3, 4, 5, 6]); n < count; n++) {
    var canvas = document.createElement('canvas');
    canvas.id = 'C' + n;
    canvas.width = pick([40, 80, 160, 240, 480]);
    canvas.height = pick([40, 80, 160, 320]);
    canvas.setAttribute('style', placed(declare('', 'display', pick(['', 'block'])), 'canvas'));
    pick(parents).appendChild(canvas);
    var g = canvas.getContext('2d');
    g.fillStyle = COLOURS[n];
    g.fillRect(0, 0, canvas.width, canvas.height);
    canvases.push(canvas);
  }
}
function nearAnEdge(boxes, x, y) {
  return boxes.some(function (box) {
    return [box.left, box.right].some(function (edge) { return Math.abs(x - edge) < 1.5; }) ||
           [box.top, box.bottom].some(function (edge) { return Math.abs(y - edge) < 1.5; });
  });
}
function report(page) {
  var points = [], boxes = canvases.map(function (canvas) { return canvas.getBoundingClientRect(); });
  for (var y = 10; y < innerHeight; y += 30) {
    for (var x = 10; x < innerWidth; x += 30) {
      if (nearAnEdge(boxes, x, y)) continue;
      var hit = document.elementFromPoint(x, y);
      points.push(x + ',' + y + '=' + (hit && hit._isCanvas ? hit.id : '-'));
    }
  }
  console.log('PAGE ' + page + ' ' + points.join(' '));
}
// Page k is made at frame 4k + 1 and shown until frame 4k + 4.
// Rules each page is checked against, by changing it and putting it back
// within the frame: a canvas held by left and top stays where it is when
// held by right and bottom at the same place, or when a static parent gets
// a margin; z-index on a static canvas moves nothing; a canvas measures its
// own box.
function rect(canvas) {
  var r = canvas.getBoundingClientRect();
  return [r.left, r.top, r.width, r.height].map(Math.round).join(',');
}
function answers() {
  var all = [];
  for (var y = 10; y < innerHeight; y += 40)
    for (var x = 10; x < innerWidth; x += 40) all.push(document.elementFromPoint(x, y));
  return all;
}
function rule(page, canvas, name, same) { console.log('RULE ' + (same ? 'OK ' : 'FAIL ') + name + ' page ' + page + ' ' + canvas.id); }
function checkRules(page) {
  var before = answers();
  canvases.forEach(function (canvas) {
    var style = canvas.style, box = canvas.getBoundingClientRect(), was = rect(canvas);
    if (box.width && canvas.clientWidth !== Math.round(box.width)) rule(page, canvas, 'client size', false);
    var positioned = style.position === 'absolute' || style.position === 'fixed';
    if (positioned && style.left && style.top) {
      // The containing block, as a box sized 100% of it at its corner.
      var probe = document.createElement('canvas');
      probe.setAttribute('style', 'position:' + style.position + ';left:0;top:0;width:100%;height:100%');
      canvas.parentNode.insertBefore(probe, canvas);
      var block = probe.getBoundingClientRect();
      canvas.parentNode.removeChild(probe);
      var left = style.left, top = style.top;
      style.removeProperty('left'); style.removeProperty('top');
      style.right = Math.round(block.right - box.right) + 'px';
      style.bottom = Math.round(block.bottom - box.bottom) + 'px';
      rule(page, canvas, 'right and bottom', rect(canvas) === was);
      style.removeProperty('right'); style.removeProperty('bottom');
      style.left = left; style.top = top;
      var parent = canvas.parentNode;
      if (parent !== document.body && /^(static|)$/.test(parent.style.position || '')) {
        parent.style.marginLeft = '37px';
        rule(page, canvas, 'static parent margin', rect(canvas) === was);
        parent.style.marginLeft = '';
      }
    }
    if (style.position === 'static') {
      var z = style.zIndex;
      style.zIndex = '9';
      var after = answers();
      rule(page, canvas, 'static z-index', after.every(function (hit, i) { return hit === before[i]; }));
      style.zIndex = z;
    }
  });
}
var frame = 0;
requestAnimationFrame(function tick() {
  requestAnimationFrame(tick);
  var page = Math.floor(frame / FRAMES_PER_PAGE), step = frame % FRAMES_PER_PAGE;
  frame++;
  if (page >= PAGES) return;
  if (step === 0) makePage(page);
  if (step === 1) report(page);
  if (step === 2) checkRules(page);
});
