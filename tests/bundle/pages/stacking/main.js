// Pages of canvases laid out and stacked at random, one every 4 frames: each
// is made of divs and canvases put into each other at random, positioned
// statically, relatively, absolutely or fixed by px, %, vw and vh from
// either side (relative ones too, in % and vh), with auto or fixed
// margins, auto or given sizes, padding, borders, z-index, display:block
// and hidden or transparent groups drawn from small sets, and every canvas
// filled with its own colour. Each page is first changed at random to
// check the kept layout pass (checkKeptPass), then made anew. Two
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
    var across = pick(['left', 'right', 'both']), down = pick(['top', 'bottom', 'both']);
    if (across !== 'right') style = declare(style, 'left', offset('x'));
    if (across !== 'left') style = declare(style, 'right', offset('x'));
    if (down !== 'bottom') style = declare(style, 'top', offset('y'));
    if (down !== 'top') style = declare(style, 'bottom', offset('y'));
  }
  style = declare(style, 'z-index', pick(['', '', '-1', '0', '1', '2', '5']));
  style = declare(style, 'margin-left', pick(['', '10px', '20px', 'auto']));
  style = declare(style, 'margin-right', pick(['', '', 'auto']));
  style = declare(style, 'margin-top', pick(['', '10px', '20px', 'auto']));
  style = declare(style, 'margin-bottom', pick(['', '', 'auto']));
  return declare(declare(style, 'width', size('x')), 'height', size('y'));
}
var canvases = [], divs = [];
function makePage(page) {
  random = seeded(page + 1);
  while (document.body.childNodes.length) document.body.removeChild(document.body.childNodes[0]);
  canvases = [];
  divs = [];
  var parents = [document.body];
  for (var d = pick([0, 1, 2]); d > 0; d--) {
    var div = document.createElement('div');
    div.id = 'D' + d;
    var style = declare(declare('', 'padding', pick(['', '10px', '20px'])), 'border', pick(['', '10px solid red']));
    style = declare(declare(style, 'visibility', pick(['', '', '', '', 'hidden'])), 'opacity', pick(['', '', '', '', '0']));
    div.setAttribute('style', placed(style, 'div'));
    pick(parents).appendChild(div);
    parents.push(div);
    divs.push(div);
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
// A canvas under an opacity 0 group takes hits, as in a browser, but the
// screen does not show it.
function shownWhole(canvas) {
  for (var at = canvas; at && at.style; at = at.parentNode) if (at.style.opacity === '0') return false;
  return true;
}
function report(page) {
  var points = [], boxes = canvases.map(function (canvas) { return canvas.getBoundingClientRect(); });
  for (var y = 10; y < innerHeight; y += 30) {
    for (var x = 10; x < innerWidth; x += 30) {
      if (nearAnEdge(boxes, x, y)) continue;
      var hit = document.elementFromPoint(x, y);
      points.push(x + ',' + y + '=' + (hit && hit._isCanvas && shownWhole(hit) ? hit.id : '-'));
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
// A failure names the element's box and the styles from it up.
function rule(page, el, name, same) {
  var why = '';
  if (!same) {
    for (var at = el; at && at.style; at = at.parentNode) why += ' | ' + (at.id || at.tagName) + ' ' + at.style.cssText;
    why = ' at ' + rect(el) + why;
  }
  console.log('RULE ' + (same ? 'OK ' : 'FAIL ') + name + ' page ' + page + ' ' + (el.id || el.tagName) + why);
}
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
      var left = style.left, top = style.top, right = style.right, bottom = style.bottom;
      style.removeProperty('left'); style.removeProperty('top');
      style.right = Math.round(block.right - box.right) + 'px';
      style.bottom = Math.round(block.bottom - box.bottom) + 'px';
      rule(page, canvas, 'right and bottom', rect(canvas) === was);
      style.right = right; style.bottom = bottom;
      style.left = left; style.top = top;
      var parent = canvas.parentNode;
      if (parent !== document.body && /^(static|)$/.test(parent.style.position || '')) {
        var margin = parent.style.marginLeft;
        parent.style.marginLeft = '37px';
        rule(page, canvas, 'static parent margin', rect(canvas) === was);
        parent.style.marginLeft = margin;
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

// ---- CSS 2.1's figures ----------------------------------------------------------------
// Each element's box worked out from its style and the boxes around it, as
// CSS 2.1 gives them, against the layout's answers.
function length(value, along) {
  var m = /^(-?[\d.]+)(px|%|vw|vh)$/.exec(value || '');
  if (!m) return NaN;
  var n = Number(m[1]);
  return m[2] === 'px' ? n : m[2] === '%' ? n * along / 100 : m[2] === 'vw' ? n * innerWidth / 100 : n * innerHeight / 100;
}
function given(n) { return n === n; }
function edges(el) { return (length(el.style.padding, 0) || 0) + (el.style.border ? 10 : 0); }
function contentBox(el) {
  var r = el.getBoundingClientRect(), e = el === document.body ? 0 : edges(el);
  return { left: r.left + e, top: r.top + e, right: r.right - e, bottom: r.bottom - e, width: r.width - 2 * e, height: r.height - 2 * e };
}
function outOfFlow(el) { return el.style.position === 'absolute' || el.style.position === 'fixed'; }
// Whether a box's height is fixed before its content: a percentage of an
// auto height is auto.
function definiteHeight(el) {
  if (el === document.body) return false;
  if (outOfFlow(el)) return !!el.style.height || !!(el.style.top && el.style.bottom);
  if (!el.style.height) return false;
  return /%$/.test(el.style.height) ? definiteHeight(el.parentNode) : true;
}
// The box the element would have in the flow, without its relative shift.
function inFlowBox(el) {
  var position = el.style.position;
  el.style.position = 'static';
  var box = el.getBoundingClientRect();
  el.style.position = position;
  return box;
}
// The containing block of an absolute or fixed box, as a box sized 100% of it at its corner.
function blockOf(el) {
  var probe = document.createElement('canvas');
  probe.setAttribute('style', 'position:' + el.style.position + ';left:0;top:0;width:100%;height:100%');
  el.parentNode.insertBefore(probe, el);
  var block = probe.getBoundingClientRect();
  el.parentNode.removeChild(probe);
  return block;
}
function near(a, b) { return Math.abs(a - b) < 0.5; }
function relativeShift(el) {
  var cb = contentBox(el.parentNode), definite = definiteHeight(el.parentNode), s = el.style;
  // A percentage of a height not fixed is auto: the other side counts then.
  function vertical(value) { return /%$/.test(value) && !definite ? NaN : length(value, cb.height); }
  var left = length(s.left, cb.width), right = length(s.right, cb.width), top = vertical(s.top), bottom = vertical(s.bottom);
  return { x: given(left) ? left : given(right) ? -right : 0, y: given(top) ? top : given(bottom) ? -bottom : 0 };
}
// One axis's start margin where the box's size is known: both auto share
// the room, one auto takes what the other leaves. In the flow an auto
// margin is never below zero; across an absolute box two auto margins
// leave the start one at zero rather than below.
function startMargin(startValue, endValue, room, inFlow, across) {
  var startAuto = startValue === 'auto', endAuto = endValue === 'auto';
  var start = startAuto ? 0 : length(startValue, 0) || 0, end = endAuto ? 0 : length(endValue, 0) || 0;
  if (startAuto && endAuto) return (inFlow || across) && room < 0 ? 0 : room / 2;
  if (startAuto) return inFlow ? Math.max(0, room - end) : room - end;
  return start;
}
function checkFigures(page) {
  var all = canvases.concat(divs);
  all.forEach(function (el) {
    var s = el.style, box = el.getBoundingClientRect(), isCanvas = el.tagName === 'CANVAS';
    if (s.position === 'relative') {
      var flow = inFlowBox(el), shift = relativeShift(el);
      rule(page, el, 'relative offset', near(box.left - flow.left, shift.x) && near(box.top - flow.top, shift.y));
    }
    var widthGiven = isCanvas || !!s.width, blockLevel = !isCanvas || s.display === 'block';
    if (!outOfFlow(el) && blockLevel && widthGiven && (s.marginLeft === 'auto' || s.marginRight === 'auto')) {
      var cb = contentBox(el.parentNode), flowBox = inFlowBox(el);
      var margin = startMargin(s.marginLeft, s.marginRight, cb.width - flowBox.width, true, true);
      rule(page, el, 'auto margins in the flow', near(flowBox.left - cb.left, margin));
    }
    if (outOfFlow(el) && s.left && s.right && widthGiven) {
      var block = blockOf(el), left = length(s.left, block.width), right = length(s.right, block.width);
      var room = block.width - left - right - box.width;
      rule(page, el, 'auto margins across', near(box.left - block.left - left, startMargin(s.marginLeft, s.marginRight, room, false, true)));
    }
    if (outOfFlow(el) && s.top && s.bottom && (isCanvas || s.height)) {
      var over = blockOf(el), top = length(s.top, over.height), bottom = length(s.bottom, over.height);
      var roomY = over.height - top - bottom - box.height;
      rule(page, el, 'auto margins down', near(box.top - over.top - top, startMargin(s.marginTop, s.marginBottom, roomY, false, false)));
    }
    if (isCanvas) return;
    var kids = [].slice.call(el.childNodes).filter(function (kid) { return !outOfFlow(kid); });
    var content = contentBox(el);
    if (!s.height && !(outOfFlow(el) && s.top && s.bottom)) {
      var extent = 0;
      kids.forEach(function (kid) {
        var inline = kid.tagName === 'CANVAS' && kid.style.display !== 'block';
        extent = Math.max(extent, inFlowBox(kid).bottom - content.top + (inline ? 4 : 0));
      });
      rule(page, el, 'auto height', near(content.height, extent));
    }
    var sized = kids.every(function (kid) { return !/%$/.test(kid.style.width) && !/%$/.test(kid.style.height); });
    if (outOfFlow(el) && !s.width && !(s.left && s.right) && sized) {
      var widest = 0;
      kids.forEach(function (kid) {
        var margins = (length(kid.style.marginLeft, 0) || 0) + (length(kid.style.marginRight, 0) || 0);
        widest = Math.max(widest, kid.getBoundingClientRect().width + margins);
      });
      rule(page, el, 'shrink-to-fit', near(content.width, widest));
    }
  });
  // The same answers whatever is asked first.
  function asked(order) {
    var answers = {};
    order.forEach(function (question) { answers[question.name] = question.ask(); });
    return answers;
  }
  var questions = all.map(function (el, at) {
    return { name: 'rect' + at, ask: function () { var r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height, el.clientWidth].join(); } };
  });
  for (var y = 25; y < innerHeight; y += 50)
    for (var x = 25; x < innerWidth; x += 50) (function (x, y) {
      questions.push({ name: 'hit' + x + ',' + y, ask: function () { var hit = document.elementFromPoint(x, y); return hit && (hit.id || hit.tagName); } });
    })(x, y);
  var shuffled = questions.slice().sort(function () { return random() - 0.5; });
  var first = asked(questions), second = asked(shuffled.reverse());
  rule(page, document.body, 'any order', Object.keys(first).every(function (key) { return first[key] === second[key]; }));
}

// ---- the kept pass ------------------------------------------------------------------
// The layout keeps its pass until something that lays the page out
// changes. Each page is first changed at random, a write of every kind in
// turn (style properties, setProperty, removeProperty, cssText, the style
// attribute, style written whole, Object.assign, hidden, the tree, a
// canvas's size, and writes that move nothing), each followed by every
// question asked in a random order; then an attribute no box depends on
// makes the layout start again, and the same questions must get the same
// answers. The page is then made anew for the other checks.
var MUTATIONS = [
  function (el) { el.style[pick(['left', 'top', 'right', 'bottom', 'width', 'height'])] = offset(pick(['x', 'y'])); },
  function (el) { el.style[pick(['marginLeft', 'marginTop', 'padding'])] = pick(['', '10px', 'auto', '5%']); },
  function (el) { el.style.position = pick(['static', 'relative', 'absolute', 'fixed']); },
  function (el) { el.style.zIndex = pick(['', '-1', '3']); el.style.opacity = pick(['', '0', '0.5']); },
  function (el) { el.style.display = pick(['', 'none', 'block']); },
  function (el) { el.style.visibility = pick(['', 'hidden']); },
  function (el) { el.style.setProperty(pick(['left', 'width', 'margin-top']), pick(['30px', '50%', 'auto'])); },
  function (el) { el.style.removeProperty(pick(['left', 'top', 'width', 'height', 'position'])); },
  function (el) { el.style.cssText = placed('', el.tagName === 'CANVAS' ? 'canvas' : 'div'); },
  function (el) { el.setAttribute('style', placed('', 'div')); },
  function (el) { el.removeAttribute('style'); },
  function (el) { el.style = 'position:absolute;left:' + offset('x') + ';top:' + offset('y'); },
  function (el) { Object.assign(el.style, { left: offset('x'), height: size('y') }); },
  function (el) { el.hidden = !el.hidden; },
  function (el) { if (el.getAttribute('hidden') !== null) el.removeAttribute('hidden'); else el.setAttribute('hidden', ''); },
  function (el) { pick(divs.concat([document.body])).appendChild(el); },
  function (el) { var other = pick(canvases.concat(divs)); if (other.parentNode) other.parentNode.insertBefore(el, other); },
  function (el) { el.remove(); },
  function (el) { document.body.prepend(el); },
  function (el) { if (el.tagName === 'CANVAS') el.width = pick([40, 80, 160, 480]); },
  function (el) { if (el.tagName === 'CANVAS') el.height = pick([40, 80, 320]); },
  function (el) { el.className = pick(['a', 'b', '']); el.id = el.id; }
];
function allAnswers(elements) {
  var questions = [];
  elements.forEach(function (el) {
    questions.push(function () {
      var r = el.getBoundingClientRect();
      return (el.id || el.tagName) + ' ' + [r.left, r.top, r.width, r.height, el.clientWidth, el.clientHeight,
        el.offsetLeft, el.offsetTop, el.offsetWidth, el.offsetHeight].join();
    });
  });
  for (var y = 10; y < innerHeight; y += 60)
    for (var x = 10; x < innerWidth; x += 60) (function (x, y) {
      questions.push(function () { var hit = document.elementFromPoint(x, y); return x + ',' + y + '=' + (hit && (hit.id || hit.tagName)); });
    })(x, y);
  var order = questions.map(function (q, i) { return i; }).sort(function () { return random() - 0.5; });
  var answers = [];
  order.forEach(function (i) { answers[i] = questions[i](); });
  return answers.join(' ');
}
function checkKeptPass(page) {
  var elements = [document.body].concat(canvases, divs), steps = 12, failed = '';
  for (var step = 0; step < steps && !failed; step++) {
    var mutation = MUTATIONS[(page * steps + step) % MUTATIONS.length], el = pick(canvases.concat(divs));
    try { mutation(el); } catch (e) { /* a move into its own subtree is refused */ }
    var kept = allAnswers(elements);
    document.documentElement.setAttribute('data-fresh', String(step));
    var fresh = allAnswers(elements);
    if (kept !== fresh) failed = 'after ' + mutation.toString().slice(0, 90) + ' on ' + el.id + ': ' + kept + ' | ' + fresh;
  }
  console.log('RULE ' + (failed ? 'FAIL kept pass page ' + page + ' ' + failed : 'OK kept pass page ' + page));
}

var frame = 0;
requestAnimationFrame(function tick() {
  requestAnimationFrame(tick);
  var page = Math.floor(frame / FRAMES_PER_PAGE), step = frame % FRAMES_PER_PAGE;
  frame++;
  if (page >= PAGES) return;
  if (step === 0) { makePage(page); checkKeptPass(page); makePage(page); }
  if (step === 1) report(page);
  if (step === 2) { checkRules(page); checkFigures(page); }
});
