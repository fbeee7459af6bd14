// The page's boxes as CSS 2.1 places them: the inline style of each
// element, the box of every static, relative, absolute and fixed element,
// the order the screen paints canvases in and the element a point hits.
// Flow layout, transforms and stylesheets stay out: every in-flow child
// starts at the top left of its parent's content box. The document layer
// (runtimeDom.js) shows, measures and routes input by these answers; a
// pass answers every question from the same boxes, and is made anew from
// the document as it is now once anything that lays it out changed, so a
// change is seen at once.
(function (global) {
  'use strict';

  var primordials = global._morixPrimordials;
  var push = primordials.ArrayPrototypePush, forEach = primordials.ArrayPrototypeForEach;
  var concat = primordials.ArrayPrototypeConcat, sort = primordials.ArrayPrototypeSort;
  var filter = primordials.ArrayPrototypeFilter, map = primordials.ArrayPrototypeMap;
  var join = primordials.ArrayPrototypeJoin, indexOf = primordials.ArrayPrototypeIndexOf;
  var replace = primordials.StringPrototypeReplace, split = primordials.StringPrototypeSplit;
  var trim = primordials.StringPrototypeTrim, lower = primordials.StringPrototypeToLowerCase;
  var upper = primordials.StringPrototypeToUpperCase, exec = primordials.RegExpPrototypeExec;
  var mapHas = primordials.MapPrototypeHas, mapGet = primordials.MapPrototypeGet;
  var mapSet = primordials.MapPrototypeSet, mapDelete = primordials.MapPrototypeDelete;
  var keys = primordials.ObjectKeys, create = primordials.ObjectCreate, hasOwn = primordials.ObjectPrototypeHasOwnProperty;
  var defineProperty = primordials.DefineProperty, max = primordials.MathMax, min = primordials.MathMin;
  // Whether text matches: the built-in exec, which reads no member a page can replace.
  function matches(pattern, text) { return exec(pattern, text) !== null; }
  // The words of a style value, its runs of white space between.
  function words(text) { return filter(split(text, /\s+/), Boolean); }
  // A table of names that answers only for its own entries.
  function table(entries) {
    var made = create(null);
    forEach(keys(entries), function (key) { made[key] = entries[key]; });
    return made;
  }

  // ---- inline style -----------------------------------------------------------------
  var camelNames = create(null);
  function camel(name) {
    return camelNames[name] || (camelNames[name] = replace(name, /-([a-z])/g, function (m, c) { return upper(c); }));
  }
  function kebab(name) { return replace(name, /[A-Z]/g, function (c) { return '-' + lower(c); }); }
  // The declarations of a style text, names lowercased; a later one wins
  // unless an earlier one of the name is !important.
  function parseDeclarations(text) {
    var found = create(null), re = /([a-zA-Z-]+)\s*:\s*([^;]*)/g, m;
    while ((m = exec(re, String(text)))) {
      var name = lower(m[1]), value = trim(m[2]);
      var important = matches(/!\s*important$/i, value);
      if (important) value = trim(replace(value, /!\s*important$/i, ''));
      if (found[name] && found[name].important && !important) continue;
      found[name] = { value: value, important: important };
    }
    return found;
  }
  // An element's style object: its properties by their camel-case names,
  // cssText and the style attribute write them all, and the methods a
  // browser's declaration has.
  function CSSStyleDeclaration() {}
  function priorities(style) {
    if (!hasOwn(style, '_priorities')) defineProperty(style, '_priorities', { value: create(null) });
    return style._priorities;
  }
  function propertyValue(style, name) {
    var value = style[camel(lower(String(name)))];
    return value === undefined || value === null ? '' : String(value);
  }
  function propertyPriority(style, name) { return priorities(style)[lower(String(name))] || ''; }
  function removeProperty(style, name) {
    name = lower(String(name));
    var old = propertyValue(style, name);
    delete style[camel(name)];
    delete priorities(style)[name];
    return old;
  }
  function hidden(value) { return { value: value, enumerable: false, writable: true, configurable: true }; }
  primordials.DefineProperties(CSSStyleDeclaration.prototype, {
    setProperty: hidden(function (name, value, priority) {
      name = lower(String(name));
      if (value === null || value === undefined || value === '') return removeProperty(this, name);
      this[camel(name)] = String(value);
      priorities(this)[name] = lower(String(priority || '')) === 'important' ? 'important' : '';
    }),
    getPropertyValue: hidden(function (name) { return propertyValue(this, name); }),
    getPropertyPriority: hidden(function (name) { return propertyPriority(this, name); }),
    removeProperty: hidden(function (name) { return removeProperty(this, name); }),
    cssText: {
      enumerable: false, configurable: true,
      get: function () {
        var style = this;
        var set = filter(keys(style), function (key) { return typeof style[key] === 'string' && style[key] !== ''; });
        return join(map(set, function (key) {
          var name = kebab(key), priority = propertyPriority(style, name);
          return name + ': ' + style[key] + (priority ? ' !important' : '') + ';';
        }), ' ');
      },
      set: function (text) {
        var style = this;
        forEach(keys(style), function (key) { if (typeof style[key] === 'string') delete style[key]; });
        var declared = parseDeclarations(text === null || text === undefined ? '' : text);
        forEach(keys(declared), function (name) {
          if (declared[name].value === '') return removeProperty(style, name);
          style[camel(name)] = declared[name].value;
          priorities(style)[name] = declared[name].important ? 'important' : '';
        });
      }
    }
  });

  // The change mark: every write that can move, resize, show or hide a box
  // bumps it (a style's property, cssText, an attribute, the tree, a
  // canvas's size); a pass is kept while it and the viewport stay as they
  // were. An element's style is its declaration seen through a proxy whose
  // every write bumps the mark, so that no way of writing it (a property,
  // setProperty, cssText, Object.assign) is missed.
  var changes = 0;
  function changed() { changes++; }
  var styleWrites = create(null);
  styleWrites.set = function (target, name, value, receiver) {
    changes++;
    return primordials.ReflectSet(target, name, value, receiver);
  };
  styleWrites.deleteProperty = function (target, name) {
    changes++;
    return primordials.ReflectDeleteProperty(target, name);
  };
  styleWrites.defineProperty = function (target, name, descriptor) {
    changes++;
    return primordials.ReflectDefineProperty(target, name, descriptor);
  };
  var StyleProxy = primordials.Proxy;
  function makeStyle() { return new StyleProxy(new CSSStyleDeclaration(), styleWrites); }

  // A style property as the page set it, trimmed and lowercased, '' when
  // unset.
  function styleOf(element, name) {
    var style = element.style, value = style ? style[camel(name)] : undefined;
    if (value === undefined || value === null) return '';
    return lower(trim(replace(String(value), /!\s*important$/i, '')));
  }

  // A length in CSS pixels: px (a bare 0 too), a percentage of along
  // (NaN when along is not known), vw and vh; NaN for anything else, auto
  // among it, as a browser drops a length with no unit.
  function cssLength(value, along) {
    var m = exec(/^([-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:e[-+]?[0-9]+)?)(px|%|vw|vh)?$/, value);
    if (!m) return NaN;
    var n = Number(m[1]);
    if (!m[2]) return n === 0 ? 0 : NaN;
    if (m[2] === '%') return n * along / 100;
    if (m[2] === 'vw') return n * global.innerWidth / 100;
    if (m[2] === 'vh') return n * global.innerHeight / 100;
    return n;
  }
  function given(value) { return value === value; }
  // The four sides of margin or padding: the side's own property, else its
  // word of the shorthand; percentages of the containing block's width.
  var SIDES = ['top', 'right', 'bottom', 'left'];
  function shorthandWord(list, side) {
    var at = indexOf(SIDES, side), n = list.length;
    if (!n) return '';
    if (n === 1) return list[0];
    if (n === 2) return list[at % 2];
    if (n === 3) return list[at === 3 ? 1 : at];
    return list[at];
  }
  function sides(element, property, along) {
    var shorthand = words(styleOf(element, property)), out = create(null);
    forEach(SIDES, function (side) {
      var own = styleOf(element, property + '-' + side);
      var n = cssLength(own || shorthandWord(shorthand, side), along);
      out[side] = given(n) ? n : 0;
    });
    return out;
  }
  // Border widths count where the side's border has a style other than
  // none or hidden, as in a browser.
  var BORDER_WIDTHS = table({ thin: 1, medium: 3, thick: 5 });
  var BORDER_STYLES = /^(dotted|dashed|solid|double|groove|ridge|inset|outset)$/;
  function borderWord(text, test) {
    var found = filter(words(text), test);
    return found.length ? found[0] : '';
  }
  function isWidth(word) { return BORDER_WIDTHS[word] !== undefined || given(cssLength(word, NaN)); }
  function isStyle(word) { return matches(BORDER_STYLES, word) || word === 'none' || word === 'hidden'; }
  function borders(element) {
    var all = styleOf(element, 'border'), widths = words(styleOf(element, 'border-width'));
    var styles = words(styleOf(element, 'border-style')), out = create(null);
    forEach(SIDES, function (side) {
      var own = styleOf(element, 'border-' + side);
      var style = styleOf(element, 'border-' + side + '-style') || borderWord(own, isStyle) ||
                  shorthandWord(styles, side) || borderWord(all, isStyle);
      var width = styleOf(element, 'border-' + side + '-width') || borderWord(own, isWidth) ||
                  shorthandWord(widths, side) || borderWord(all, isWidth) || 'medium';
      var n = BORDER_WIDTHS[width] !== undefined ? BORDER_WIDTHS[width] : cssLength(width, NaN);
      out[side] = matches(BORDER_STYLES, style) && n > 0 ? n : 0;
    });
    return out;
  }

  // ---- boxes ------------------------------------------------------------------------------
  function rect(left, top, width, height) {
    return { x: left, y: top, left: left, top: top, right: left + width, bottom: top + height,
             width: width, height: height };
  }
  function inset(r, by) {
    return rect(r.left + by.left, r.top + by.top, max(0, r.width - by.left - by.right),
                max(0, r.height - by.top - by.bottom));
  }
  var POSITIONS = table({ absolute: 'absolute', fixed: 'fixed', relative: 'relative', sticky: 'relative' });
  function positionOf(element) { return POSITIONS[styleOf(element, 'position')] || 'static'; }
  function outOfFlow(element) { var p = positionOf(element); return p === 'absolute' || p === 'fixed'; }
  function isCanvas(element) { return element._isCanvas === true; }
  // The hidden attribute hides as the browser's own stylesheet does, under
  // a display the page set.
  function displayOf(element) {
    var display = styleOf(element, 'display');
    var attributes = element._attributes;
    if (!display && (element.hidden === true || (attributes && hasOwn(attributes, 'hidden'))))
      return 'none';
    return display;
  }
  function element(node) { return node && node.nodeType === 1 ? node : null; }
  // A canvas's own size in CSS pixels. On a high-density screen a canvas too
  // large for the screen in points (a page that sized it by
  // devicePixelRatio and left its style alone) is taken as sized in device
  // pixels.
  function intrinsicSize(canvas) {
    var scale = global.devicePixelRatio || 1, width = canvas.width, height = canvas.height;
    if (scale !== 1 && !(width <= global.innerWidth + 1 && height <= global.innerHeight + 1))
      return { width: width / scale, height: height / scale };
    return { width: width, height: height };
  }
  // An in-flow canvas sits on a line's baseline, and the line's strut of
  // the default 16px font reaches this far below it.
  var STRUT_DESCENT = 4;

  // One pass over the document: every element's boxes are computed once,
  // parents before children, before any question is answered, so that an
  // answer never depends on what was asked first. An element's record
  // holds its border, padding and content boxes, and whether its content
  // box has a height its children's percentages may use. An absolute or
  // fixed box is placed once its containing block has its final height, as
  // CSS 2.1 places it. Elements outside the document are laid out on their
  // own against the viewport when asked (a canvas that stands in for the
  // screen), and not kept.
  function Layout(root) {
    primordials.Put(this, 'root', root);
    primordials.Put(this, 'records', new Map());
    // The absolute and fixed boxes that wait for their containing block.
    primordials.Put(this, 'waiting', new Map());
    this.lay(root);
    this.layWaiting(root);
  }
  // The pass and its records are the runtime's own: nothing the page puts
  // on Object.prototype stands above them.
  primordials.ObjectSetPrototypeOf(Layout.prototype, null);
  primordials.Put(Layout.prototype, 'viewport', function () { return rect(0, 0, global.innerWidth, global.innerHeight); });
  // The element that lays an out-of-flow box once it is done: for an
  // absolute box its nearest positioned ancestor, whose padding box holds
  // it; else the top of its tree (the root), whose box is the viewport.
  primordials.Put(Layout.prototype, 'containerOf', function (el, position) {
    var top = el;
    for (var at = element(el.parentNode); at; at = element(at.parentNode)) {
      top = at;
      if (position === 'absolute' && at !== this.root && element(at.parentNode) && positionOf(at) !== 'static') return at;
    }
    return top;
  });
  // The box the element's position is taken from: the content box of its
  // parent, the padding box of its nearest positioned ancestor, or the
  // viewport.
  primordials.Put(Layout.prototype, 'containingBlock', function (el, position) {
    var parent = element(el.parentNode);
    if (!parent) return { box: this.viewport(), definite: true };
    if (position !== 'absolute' && position !== 'fixed') {
      var own = this.record(parent);
      return own ? { box: own.content, definite: own.definite } : { box: this.viewport(), definite: true };
    }
    var holder = this.containerOf(el, position);
    if (position === 'fixed' || !element(holder.parentNode)) return { box: this.viewport(), definite: true };
    return { box: this.record(holder).padding, definite: true };
  });
  // The boxes of an element, or null when it has none (display none, on it
  // or a parent, or inside a canvas, whose content is not shown).
  // A tree outside the document is laid out on its own each time it is
  // asked about, in a pass of its own that goes with the answer: the kept
  // pass holds no element the page dropped (a stand-in canvas the memory
  // budget may let go of).
  primordials.Put(Layout.prototype, 'record', function (el) {
    if (mapHas(this.records, el)) return mapGet(this.records, el);
    var top = el;
    while (element(top.parentNode)) top = top.parentNode;
    if (top === this.root || this.loose) return null;
    var loose = primordials.ObjectCreate(Layout.prototype);
    primordials.Put(loose, 'root', this.root);
    primordials.Put(loose, 'records', new Map());
    primordials.Put(loose, 'waiting', new Map());
    primordials.Put(loose, 'loose', true);
    loose.lay(top);
    loose.layWaiting(top);
    return mapHas(loose.records, el) ? mapGet(loose.records, el) : null;
  });
  primordials.Put(Layout.prototype, 'keep', function (el, made) {
    mapSet(this.records, el, made);
    if (made) return;
    var self = this;
    forEach(el.childNodes, function (child) { if (element(child)) self.keep(child, null); });
  });
  // The element and its in-flow descendants; the out-of-flow ones wait for
  // their containing block, which lays them once it is done.
  primordials.Put(Layout.prototype, 'lay', function (el) {
    var made = this.make(el), self = this;
    this.keep(el, made);
    if (!made) return;
    forEach(el.childNodes, function (child) {
      if (!element(child)) return;
      if (isCanvas(el)) return self.keep(child, null);
      if (!outOfFlow(child)) return self.lay(child);
      var holder = self.containerOf(child, positionOf(child));
      var list = mapGet(self.waiting, holder);
      if (!list) mapSet(self.waiting, holder, list = []);
      push(list, child);
    });
    if (made.pending) this.finishHeight(el, made);
    if (element(el.parentNode) && positionOf(el) !== 'static') this.layWaiting(el);
  });
  primordials.Put(Layout.prototype, 'layWaiting', function (holder) {
    var list = mapGet(this.waiting, holder);
    if (!list) return;
    // Those laid meanwhile (a fixed box inside another) join the list.
    for (var i = 0; i < list.length; i++) this.lay(list[i]);
    mapDelete(this.waiting, holder);
  });
  // A length of a side, or NaN for auto: margins may be auto.
  function isAuto(element, property, side) {
    var own = styleOf(element, property + '-' + side);
    return (own || shorthandWord(words(styleOf(element, property)), side)) === 'auto';
  }
  // The auto margins of one axis, as CSS 2.1 resolves them where the box's
  // size and both offsets are given: shared equally when both are auto
  // (horizontally never below zero at the start side), else the auto one
  // takes what is left.
  function resolveAutoMargins(margin, start, end, autoStart, autoEnd, room, clampStart) {
    if (autoStart && autoEnd) {
      var half = room / 2;
      if (clampStart && half < 0) half = 0;
      margin[start] = half;
      margin[end] = room - half;
    } else if (autoStart) {
      margin[start] = room;
    } else if (autoEnd) {
      margin[end] = room;
    }
  }
  primordials.Put(Layout.prototype, 'make', function (el) {
    if (el === this.root) {
      var view = this.viewport();
      return { border: view, padding: view, content: view, definite: false, position: 'static',
               margin: sides(el, 'margin', 0), shift: { x: 0, y: 0 }, pending: false };
    }
    if (displayOf(el) === 'none') return null;
    var parent = element(el.parentNode);
    var position = positionOf(el), block = this.containingBlock(el, position), cb = block.box;
    var margin = sides(el, 'margin', cb.width), padding = sides(el, 'padding', cb.width), border = borders(el);
    var extraX = padding.left + padding.right + border.left + border.right;
    var extraY = padding.top + padding.bottom + border.top + border.bottom;
    var out = position === 'absolute' || position === 'fixed';
    // A percentage of a height the containing block does not fix is auto.
    var along = out || block.definite ? cb.height : NaN;
    var borderBox = styleOf(el, 'box-sizing') === 'border-box';
    var width = cssLength(styleOf(el, 'width'), cb.width);
    var height = cssLength(styleOf(el, 'height'), along);
    if (borderBox) {
      if (given(width)) width = max(0, width - extraX);
      if (given(height)) height = max(0, height - extraY);
    }
    var left = cssLength(styleOf(el, 'left'), cb.width), right = cssLength(styleOf(el, 'right'), cb.width);
    var top = cssLength(styleOf(el, 'top'), along), bottom = cssLength(styleOf(el, 'bottom'), along);
    var start = parent ? this.record(parent).content : this.viewport();
    var staticX = start.left, staticY = start.top;
    var widthGiven = given(width) || isCanvas(el), definite = given(height);
    if (isCanvas(el)) {
      var own = intrinsicSize(el);
      if (!given(width) && !given(height)) { width = own.width; height = own.height; }
      else if (!given(width)) width = own.height ? height * own.width / own.height : own.width;
      else if (!given(height)) height = own.width ? width * own.height / own.width : own.height;
    } else if (!given(width)) {
      if (!out) width = cb.width - margin.left - margin.right - extraX;
      else if (given(left) && given(right)) width = cb.width - left - right - margin.left - margin.right - extraX;
      else width = this.shrinkToFit(el, cb.width - margin.left - margin.right - extraX -
                                        (given(left) ? left : given(right) ? right : staticX - cb.left));
      width = max(0, width);
    }
    if (!given(height) && out && given(top) && given(bottom) && !isCanvas(el)) {
      height = max(0, cb.height - top - bottom - margin.top - margin.bottom - extraY);
      definite = true;
    }
    var outerWidth = width + extraX, outerHeight = given(height) ? height + extraY : 0;
    var blockLevel = !isCanvas(el) || matches(/^(block|flex|grid|table)$/, displayOf(el));
    var autoLeft = isAuto(el, 'margin', 'left'), autoRight = isAuto(el, 'margin', 'right');
    if (widthGiven && (out ? given(left) && given(right) : blockLevel)) {
      var roomX = cb.width - outerWidth - margin.left - margin.right - (out ? left + right : 0);
      resolveAutoMargins(margin, 'left', 'right', autoLeft, autoRight, out || roomX > 0 ? roomX : 0, out);
    }
    if (out && given(height) && given(top) && given(bottom)) {
      var roomY = cb.height - outerHeight - margin.top - margin.bottom - top - bottom;
      resolveAutoMargins(margin, 'top', 'bottom', isAuto(el, 'margin', 'top'), isAuto(el, 'margin', 'bottom'), roomY, false);
    }
    var x = staticX + margin.left, y = staticY + margin.top;
    if (out) {
      if (given(left)) x = cb.left + left + margin.left;
      else if (given(right)) x = cb.right - right - margin.right - outerWidth;
      if (given(top)) y = cb.top + top + margin.top;
      else if (given(bottom)) y = cb.bottom - bottom - margin.bottom;
    }
    // A relative box is drawn shifted from the place it keeps in the flow.
    var shift = { x: 0, y: 0 };
    if (position === 'relative') {
      shift.x = given(left) ? left : given(right) ? -right : 0;
      shift.y = given(top) ? top : given(bottom) ? -bottom : 0;
    }
    var made = { position: position, margin: margin, definite: definite, pending: !given(height), shift: shift,
                 placed: { x: x + shift.x, y: y + shift.y, bottomAnchored: out && !given(top) && given(bottom) },
                 sides: { padding: padding, border: border }, outerWidth: outerWidth,
                 border: null, padding: null, content: null };
    this.place(made, outerHeight);
    return made;
  });
  primordials.Put(Layout.prototype, 'place', function (made, outerHeight) {
    var p = made.placed, y = p.bottomAnchored ? p.y - outerHeight : p.y;
    made.border = rect(p.x, y, made.outerWidth, outerHeight);
    made.padding = inset(made.border, made.sides.border);
    made.content = inset(made.padding, made.sides.padding);
  });
  // An auto height is its in-flow children's: each starts at the top of
  // the content box and an in-flow canvas's line reaches past its bottom.
  // A box held by its bottom then moves up by that height, and what is
  // laid inside it with it.
  primordials.Put(Layout.prototype, 'finishHeight', function (el, made) {
    var top = made.content.top, height = 0, self = this;
    forEach(el.childNodes, function (child) {
      if (!element(child) || outOfFlow(child)) return;
      var own = self.record(child);
      if (!own) return;
      var inline = isCanvas(child) && !matches(/^(block|flex|grid|table)$/, displayOf(child));
      var bottom = own.border.bottom - own.shift.y + own.margin.bottom;
      height = max(height, bottom - top + (inline ? STRUT_DESCENT : 0));
    });
    var s = made.sides, extraY = s.padding.top + s.padding.bottom + s.border.top + s.border.bottom;
    var before = made.border.top;
    made.pending = false;
    this.place(made, height + extraY);
    if (made.border.top !== before) this.moveInside(el, made.border.top - before);
  });
  primordials.Put(Layout.prototype, 'moveInside', function (el, dy) {
    var self = this;
    forEach(el.childNodes, function (child) {
      var own = element(child) && mapGet(self.records, child);
      if (!own) return;
      own.placed.y += dy;
      forEach(['border', 'padding', 'content'], function (box) { own[box] = rect(own[box].left, own[box].top + dy, own[box].width, own[box].height); });
      self.moveInside(child, dy);
    });
  });
  // CSS 2.1's shrink-to-fit width: min(max(preferred minimum, available),
  // preferred). With no text to break, a box's preferred minimum width is
  // its preferred width.
  primordials.Put(Layout.prototype, 'shrinkToFit', function (el, available) {
    var preferred = this.preferredWidth(el), minimum = preferred;
    return min(max(minimum, available), preferred);
  });
  // The width an out-of-flow box shrinks to: its widest in-flow child's,
  // as far as it is known without the box's own.
  primordials.Put(Layout.prototype, 'preferredWidth', function (el) {
    var widest = 0, self = this;
    forEach(el.childNodes, function (child) {
      if (!element(child) || outOfFlow(child) || displayOf(child) === 'none') return;
      var margin = sides(child, 'margin', 0), padding = sides(child, 'padding', 0), border = borders(child);
      var width = cssLength(styleOf(child, 'width'), NaN);
      if (!given(width)) {
        var height = cssLength(styleOf(child, 'height'), NaN);
        if (isCanvas(child)) {
          var own = intrinsicSize(child);
          width = given(height) && own.height ? height * own.width / own.height : own.width;
        } else width = self.preferredWidth(child);
      }
      widest = max(widest, width + margin.left + margin.right + padding.left + padding.right +
                                border.left + border.right);
    });
    return widest;
  });

  // ---- stacking and hits ---------------------------------------------------------------
  function zIndexOf(el) {
    var z = styleOf(el, 'z-index');
    return matches(/^[-+]?[0-9]+$/, z) ? parseInt(z, 10) : null;
  }
  function opacityValue(el) {
    var m = exec(/^([-+]?[0-9.]+(?:e[-+]?[0-9]+)?)(%?)$/, styleOf(el, 'opacity'));
    var n = m ? Number(m[1]) / (m[2] ? 100 : 1) : NaN;
    return n === n ? min(1, max(0, n)) : 1;
  }
  // The canvas's opacity times its parents'.
  function opacityOf(el) {
    var opacity = 1;
    for (var at = el; element(at); at = at.parentNode) opacity *= opacityValue(at);
    return opacity;
  }
  // The shown canvases as the screen composites them. An element of
  // opacity below 1 makes a stacking context whose content CSS composites
  // as one picture, weighed once by its opacity: overlapping canvases in
  // it hide one another as in an opaque element. Such an element holding
  // more than one shown entry becomes a group entry ({ group: true,
  // members, opacity }) followed by its members; one holding a single
  // entry weighs that entry instead, which gives the same picture.
  // items: { canvas, gl, box } in paint order, where a stacking context's
  // members lie next to one another. Each canvas entry gets the canvas's
  // own opacity.
  function groupsAbove(canvas) {
    var chain = [];
    for (var at = element(canvas.parentNode); at; at = element(at.parentNode)) if (opacityValue(at) < 1) push(chain, at);
    var outermostFirst = [];
    for (var i = chain.length - 1; i >= 0; i--) push(outermostFirst, chain[i]);
    return outermostFirst;
  }
  function opacityGroups(items) {
    var top = { members: [] }, open = [top], openElements = [];
    forEach(items, function (item) {
      var groups = groupsAbove(item.canvas), kept = 0;
      while (kept < openElements.length && kept < groups.length && openElements[kept] === groups[kept]) kept++;
      openElements.length = kept;
      open.length = kept + 1;
      for (; kept < groups.length; kept++) {
        var group = { group: true, opacity: opacityValue(groups[kept]), members: [] };
        push(open[open.length - 1].members, group);
        push(open, group);
        push(openElements, groups[kept]);
      }
      push(open[open.length - 1].members, { gl: item.gl, box: item.box, opacity: opacityValue(item.canvas) });
    });
    return flattenGroups(top.members, 1, []);
  }
  function flattenGroups(members, weight, out) {
    forEach(members, function (one) {
      if (!one.group) return push(out, { gl: one.gl, box: one.box, opacity: one.opacity * weight });
      if (one.members.length === 1) return flattenGroups(one.members, one.opacity * weight, out);
      var at = out.length;
      push(out, null);
      flattenGroups(one.members, 1, out);
      out[at] = { group: true, opacity: one.opacity * weight, members: out.length - at - 1 };
    });
    return out;
  }
  // An inherited property: the nearest value set on the element or a parent.
  function inherited(el, name, initial) {
    for (var at = el; element(at); at = at.parentNode) {
      var value = styleOf(at, name);
      if (value && value !== 'inherit') return value;
    }
    return initial;
  }
  function isVisible(el) { return inherited(el, 'visibility', 'visible') === 'visible'; }
  function takesHits(el) { return isVisible(el) && inherited(el, 'pointer-events', 'auto') !== 'none'; }

  // The elements that take part: canvases, the elements that hold one,
  // and the root.
  function holdsCanvas(el, memo) {
    if (mapHas(memo, el)) return mapGet(memo, el);
    var holds = isCanvas(el);
    for (var i = 0; !holds && i < el.childNodes.length; i++)
      holds = !!element(el.childNodes[i]) && holdsCanvas(el.childNodes[i], memo);
    mapSet(memo, el, holds);
    return holds;
  }
  function makesContext(el, position) {
    return (position !== 'static' && zIndexOf(el) !== null) || position === 'fixed' || opacityValue(el) < 1;
  }
  // The paint order of a stacking context, bottom first, as CSS 2.1's
  // appendix E gives it: the context's own element, contexts of negative
  // z-index, in-flow block-level then inline-level elements, positioned
  // elements and contexts of z-index 0 or auto in tree order, then
  // contexts of positive z-index; z-index counts only on positioned boxes.
  primordials.Put(Layout.prototype, 'paintContext', function (el, out, memo) {
    var lists = { negative: [], block: [], inline: [], layered: [], positive: [] }, self = this;
    function visit(node, flow) {
      if (!element(node) || !holdsCanvas(node, memo) || !self.record(node)) return;
      var position = positionOf(node);
      if (makesContext(node, position)) {
        var z = position === 'static' ? 0 : zIndexOf(node) || 0;
        push(z < 0 ? lists.negative : z > 0 ? lists.positive : lists.layered, { context: node, z: z });
        return;
      }
      if (position !== 'static') {
        var own = { context: null, element: node, block: [], inline: [] };
        push(lists.layered, own);
        forEach(node.childNodes, function (child) { visit(child, own); });
        return;
      }
      var block = !isCanvas(node) || matches(/^(block|flex|grid|table)$/, displayOf(node));
      push(block ? flow.block : flow.inline, node);
      forEach(node.childNodes, function (child) { visit(child, flow); });
    }
    push(out, el);
    forEach(el.childNodes, function (child) { visit(child, lists); });
    function byZ(a, b) { return a.z - b.z; }
    function add(inner) { push(out, inner); }
    function paint(one) {
      if (one.context) return self.paintContext(one.context, out, memo);
      push(out, one.element);
      forEach(concat(one.block, one.inline), add);
    }
    forEach(sort(lists.negative, byZ), paint);
    forEach(concat(lists.block, lists.inline), add);
    forEach(lists.layered, paint);
    forEach(sort(lists.positive, byZ), paint);
    return out;
  });
  primordials.Put(Layout.prototype, 'paintOrder', function () {
    if (!this.order) primordials.Put(this, 'order', this.paintContext(this.root, [], new Map()));
    return this.order;
  });
  // The topmost element at (x, y) in CSS pixels that takes pointer events;
  // the root covers the viewport.
  primordials.Put(Layout.prototype, 'hitTest', function (x, y, order) {
    order = order || this.paintOrder();
    for (var i = order.length - 1; i > 0; i--) {
      var box = this.record(order[i]).border;
      if (x >= box.left && x < box.right && y >= box.top && y < box.bottom && takesHits(order[i])) return order[i];
    }
    return this.root;
  });

  var keptLayout = null;
  function keptPass(root) {
    var width = global.innerWidth, height = global.innerHeight, scale = global.devicePixelRatio;
    var kept = keptLayout;
    if (kept && kept.root === root && kept.mark === changes && kept.width === width && kept.height === height &&
        kept.scale === scale)
      return kept.layout;
    var mark = changes, made = new Layout(root);
    keptLayout = { root: root, mark: mark, width: width, height: height, scale: scale, layout: made };
    return made;
  }

  defineProperty(global, '_morixLayout', {
    value: {
      Style: CSSStyleDeclaration,
      styleOf: styleOf,
      camel: camel,
      inherited: inherited,
      isVisible: isVisible,
      opacityOf: opacityOf,
      opacityGroups: opacityGroups,
      matches: matches,
      table: table,
      makeStyle: makeStyle,
      changed: changed,
      // The pass over the document under root (its html element), made anew
      // once the mark or the viewport moved.
      pass: keptPass
    }
  });
})(this);
