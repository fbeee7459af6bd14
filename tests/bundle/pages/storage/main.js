// Web Storage across runs of the same cache: the first run checks the
// semantics, each even run writes a large item every frame until it is
// stopped or killed, the run after it finds one whole state of it. Each
// wrong answer is logged as FAIL.
var failures = 0;
function expect(what, got, want) {
  if (got === want) return;
  failures++;
  console.log('FAIL ' + what + ': got ' + JSON.stringify(got) + ', want ' + JSON.stringify(want));
}
function filler(n) { return JSON.stringify({ n: n, fill: new Array(256 * 1024).join(String(n % 10)) }); }

var run = Number(localStorage.getItem('run') || 0) + 1;
localStorage.setItem('run', run);
if (run === 1) {
  expect('class', localStorage instanceof Storage && sessionStorage instanceof Storage, true);
  expect('missing item', localStorage.getItem('nothing'), null);
  localStorage.setItem('score', 42);
  expect('values are strings', localStorage.getItem('score'), '42');
  localStorage.name = 'ann';
  expect('property write', localStorage.getItem('name'), 'ann');
  expect('property read', localStorage.score, '42');
  expect('keys', Object.keys(localStorage).sort().join(), 'name,run,score');
  expect('length and key', localStorage.length + ' ' + (localStorage.key(5) === null), '3 true');
  delete localStorage.name;
  localStorage.removeItem('score');
  expect('removed', localStorage.getItem('score') + ' ' + localStorage.length, 'null 1');
  localStorage.setItem('unicode', 'h\u00e9 \ud83d\ude00 \u0000 end');
  var huge = new Array(5 * 1024 * 1024).join('x');
  try {
    localStorage.setItem('huge', huge);
    expect('quota', 'no exception', 'QuotaExceededError');
  } catch (e) {
    expect('quota', e.name + ' ' + e.code, 'QuotaExceededError 22');
  }
  expect('nothing kept over the quota', localStorage.getItem('huge'), null);
  sessionStorage.setItem('a', 'b');
  expect('session', sessionStorage.getItem('a') + ' ' + sessionStorage.length, 'b 1');
  expectThrowsNothing();
  console.log('storage page: run 1 ' + (failures ? failures + ' checks failed' : 'all checks passed'));
} else if (run % 2 === 0) {
  var n = 0;
  requestAnimationFrame(function frame() {
    if (n > 0) console.log('saved ' + (n - 1));
    console.log('frame ' + n + ' at ' + Date.now() + ' ms');
    requestAnimationFrame(frame);
    // A store held by another process for long refuses further writes; the
    // frames go on, as a game's would.
    try {
      localStorage.setItem('big', filler(n++));
    } catch (e) {
      console.log('refused ' + e.name);
    }
  });
} else {
  expect('kept across runs', localStorage.getItem('unicode'), 'h\u00e9 \ud83d\ude00 \u0000 end');
  expect('session not kept', sessionStorage.length, 0);
  var big = JSON.parse(localStorage.getItem('big'));
  expect('a whole state', filler(big.n) === localStorage.getItem('big'), true);
  expect('the saved state or a later one', big.n >= 5, true);
  console.log('storage page: run ' + run + ' ' + (failures ? failures + ' checks failed' : 'all checks passed'));
}
function expectThrowsNothing() {
  try {
    localStorage.clear.call(sessionStorage);
    expect('methods work on either store', sessionStorage.length, 0);
  } catch (e) {
    expect('methods work on either store', e.name, 'none');
  }
}
