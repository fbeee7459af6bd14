// "_morixTextCanvas" and "_textBitmap" as a game script uses them directly.
function check(ok, what) { if (!ok) alert('FAIL ' + what); }
var c = _morixTextCanvas;
check(c.font === '', 'font at start');
check(c.measureChar(65).width === 0, 'measureChar without a font');
var none = c._getTextBitmapData('A', 0xffffff, 0, 0);
check(none.width === 1 && none.height === 1, 'bitmap without a font');
check(new Uint8Array(none.data).join() === '0,0,0,0', 'pixel without a font');
try { new _morixTextCanvas(); check(false, 'new on the canvas'); }
catch (e) { check(String(e).indexOf("can't new a global object") >= 0, 'new error ' + e); }
var made = new _textBitmap();
check(made.width === 0 && made.height === 0 && made.data.byteLength === 0, 'constructed bitmap');
check(c.initFreeTypeDefaultFontFromBuffer(12) === false, 'default font from a number');
check(c.setFontFaceFromBuffer('x', 'text') === false, 'face from a text');
check(c.initFreeTypeDefaultFontFromFile('') === true, 'system font');

c.font = '20px Arial';
c.setFontInfo('20px Arial');
check(c.font === '20px Arial', 'font as set');
var w = c.measureChar(87).width;
check(w > 10 && w < 30, 'W advance ' + w);
var a = c._getTextBitmapData('W', 0xffffff, 0, 0);
check(a.width === w, 'bitmap width ' + a.width + ' advance ' + w);
var lit = new Uint8Array(a.data).filter(function (v, i) { return i % 4 === 3 && v > 0; }).length;
check(lit > 20, 'W coverage ' + lit);
// Both bitmaps read the one pixel buffer: the first now shows the second.
var b = c._getTextBitmapData('MMMM', 0x00ff00, 0, 0);
var first = new Uint8Array(a.data), second = new Uint8Array(b.data);
check(first.length === a.width * a.height * 4, 'first size');
check(first.join() === second.subarray(0, first.length).join(), 'shared buffer');

c.scale(2, 2);
var big = c._getTextBitmapData('W', 0xffffff, 0, 0);
check(Math.abs(big.width - 2 * a.width) <= 2 && Math.abs(big.height - 2 * a.height) <= 2,
      'scaled ' + big.width + 'x' + big.height + ' from ' + a.width + 'x' + a.height);
check(c.measureChar(87).width === w, 'measureChar ignores the scale');
c.scale(1, 1);

// Font files are game files: one outside the game's reach is as missing.
var gameDir = location.href.replace(/^file:\/\//, '').replace(/[^\/]*$/, '');
var systemBold = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf';
check(c.setFontFaceFromUrl('Heavy', systemBold) === false, 'face from a system path');
check(c.setFontFaceFromUrl('Heavy', gameDir + 'missing.ttf') === false, 'face from a missing file');
check(c.setFontFaceFromUrl('Heavy', gameDir + 'fonts/Heavy.ttf') === true, 'face from a game file');
c.font = '20px Heavy';
var heavy = c._getTextBitmapData('WWW', 0xffffff, 0, 0).width;
c.font = '20px Arial';
var plain = c._getTextBitmapData('WWW', 0xffffff, 0, 0).width;
check(heavy !== plain, 'named face used: ' + heavy + ' ' + plain);
check(c.removeFont('Heavy') === true && c.removeFont('Heavy') === false, 'removeFont');
alert('DONE');
