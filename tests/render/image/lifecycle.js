// morixImage from start to destroy: raw pixels, refused calls, a failed
// reload, destroy and id reuse, a src replaced while loading, release by
// time and restore, an image over the size limit.
var GAME = morix.presetUrl.substring(7, morix.presetUrl.lastIndexOf('/'));
function after(frames, fn) {
  var n = 0;
  function tick() { if (++n >= frames) fn(); else requestAnimationFrame(tick); }
  requestAnimationFrame(tick);
}
function whenTrue(test, fn) {
  if (test()) fn(); else requestAnimationFrame(function () { whenTrue(test, fn); });
}
function bytes(buffer) { return Array.prototype.join.call(new Uint8Array(buffer), ','); }
var a = new morixImage(), b = new morixImage();
alert('IDS ' + a.morixImgId + ' ' + b.getImageID() + ' ' + a.syncRestoreResource());
a.putBitmapData(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]), 2, 2);
a.putBitmapData(new Uint8Array(15), 2, 2);
a.putData(42);
alert('EARLY ' + a.getImageData(0, 0, 2, 2) + ' ' + a.complete);
a.onload = function () {
  a.onload = null;
  alert('A ' + bytes(a.getImageData(0, 0, 2, 2)) + ' ' + a.complete + ' ' +
        a.getImageData(1, 1, 2, 2) + ' ' + a.getImageData(0, 0, 0, 0).byteLength + ' ' + a.src);
  a.onerror = function (code) { alert('AFAIL ' + code + ' ' + a.complete); destroyAndReuse(); };
  a.setBase64('bm90IGFuIGltYWdl');
};
function destroyAndReuse() {
  b.destroy();
  alert('DESTROYED ' + b.morixImgId + ' ' + b.getImageData(0, 0, 1, 1) + ' ' + b.width);
  after(70, function () {
    var c = new morixImage();
    alert('REUSED ' + c.morixImgId);
    var loads = 0;
    c.onload = function () {
      loads++;
      after(10, function () {
        alert('TWICE ' + loads + ' ' + c.src.substring(c.src.lastIndexOf('/') + 1) + ' ' + c.width);
        releaseAndRestore();
      });
    };
    c.src = 'file://' + GAME + '/first.png';
    c.src = 'file://' + GAME + '/second.gif';
  });
}
var d;
function releaseAndRestore() {
  morixConfig.setImageReleaseSpaceTime(0);
  d = new morixImage();
  d.setPremultiplyAlpha(true);
  d.onload = function () {
    d.setPremultiplyAlpha(true);
    after(130, function () {
      alert('RELEASED ' + d.morixImgId);
      // The test looks at the released pixels before the read restores them.
      whenTrue(function () { return globalThis.restoreNow; }, function () {
        alert('RESTORED ' + bytes(d.getImageData(0, 0, 2, 1)) + ' ' + bytes(d.getImageData(0, 0, 2, 1)));
        tooLarge();
      });
    });
  };
  d.src = 'file://' + GAME + '/alpha.png';
}
function tooLarge() {
  var big = new morixImage();
  big.onerror = function (code) { a.destroy(); alert('BIG ' + code); };
  big.putBitmapData(new Uint8Array(4 * 20000), 20000, 1);
}
