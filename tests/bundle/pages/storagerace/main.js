// Web Storage shared by processes of one cache folder: each run first
// counts the keys every earlier run left, by run tag, then writes 2,000
// keys of its own over 100 frames, a setItem at a time.
var counts = {};
for (var i = 0; i < localStorage.length; i++) {
  var key = localStorage.key(i), tag = key.split('-')[0];
  if (localStorage.getItem(key) === 'value-' + key) counts[tag] = (counts[tag] || 0) + 1;
}
console.log('census ' + JSON.stringify(counts));
var tag = 't' + Date.now().toString(36) + Math.floor(Math.random() * 1e9).toString(36);
var written = 0;
requestAnimationFrame(function frame() {
  for (var k = 0; k < 20; k++, written++) localStorage.setItem(tag + '-' + written, 'value-' + tag + '-' + written);
  if (written < 2000) requestAnimationFrame(frame);
  else console.log('wrote ' + tag);
});
