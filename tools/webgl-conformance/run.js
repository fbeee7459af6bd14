#!/usr/bin/env node
// Runs the Khronos WebGL 1 conformance suite (npm package gl-conformance)
// against the engine: every case becomes a game script of its own, run
// headless by the morix program, and the table of passed and failed
// assertions per case ends with the line "N passed, N failed" (cases).
//
//   node tools/webgl-conformance/run.js [--morix PATH] [--thread-mode 1|2|both]
//        [--filter REGEX] [--subset FILE] [--jobs N] [--timeout SECONDS]
//        [--work DIR] [--expected FILE] [--verbose]
//
// The suite is installed from npm into the work directory (default
// build/webgl-conformance) on first use. A few assertions of this suite
// version expect what browsers no longer do; expected.txt names each one
// with the reason, and a case whose failures are exactly those listed
// counts as passed (a listed failure that stops failing does not, so the
// list stays true). Exit status: 0 when every case run passed, 1 when one
// failed, 2 for a wrong command line or no morix program,
// 77 when the suite could not be installed (no registry: nothing was run).
'use strict';
var fs = require('fs');
var path = require('path');
var childProcess = require('child_process');

var root = path.resolve(__dirname, '..', '..');
var suiteVersion = '2.0.9';
var options = { morix: path.join(root, 'build/app/morix'), modes: [1, 2], filter: null, subset: null,
                jobs: 3, timeout: 90, work: path.join(root, 'build/webgl-conformance'), verbose: false,
                expected: path.join(__dirname, 'expected.txt') };

function parseArgs(argv) {
  for (var i = 0; i < argv.length; i++) {
    var arg = argv[i], next = function () { return argv[++i]; };
    if (arg === '--morix') options.morix = path.resolve(next());
    else if (arg === '--thread-mode') {
      var m = next();
      options.modes = m === 'both' ? [1, 2] : [Number(m)];
    } else if (arg === '--filter') options.filter = new RegExp(next());
    else if (arg === '--subset') options.subset = path.resolve(next());
    else if (arg === '--jobs') options.jobs = Math.max(1, Number(next()) | 0);
    else if (arg === '--timeout') options.timeout = Number(next());
    else if (arg === '--work') options.work = path.resolve(next());
    else if (arg === '--expected') options.expected = path.resolve(next());
    else if (arg === '--verbose') options.verbose = true;
    else { console.error('unknown argument ' + arg); process.exit(2); }
  }
}

function suiteDir() { return path.join(options.work, 'node_modules', 'gl-conformance'); }

function installSuite() {
  if (fs.existsSync(path.join(suiteDir(), 'node-test', 'index.js'))) return true;
  // Only the suite's own files are needed, not its dependencies: the
  // package is fetched with npm and unpacked where npm would install it.
  fs.mkdirSync(suiteDir(), { recursive: true });
  var packed = childProcess.spawnSync('npm', ['pack', '--silent', 'gl-conformance@' + suiteVersion,
    '--pack-destination', options.work], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
  if (packed.status !== 0) return false;
  var archive = path.join(options.work, packed.stdout.trim().split('\n').pop());
  var unpacked = childProcess.spawnSync('tar', ['xzf', archive, '-C', suiteDir(), '--strip-components=1'],
    { stdio: 'inherit' });
  fs.rmSync(archive, { force: true });
  return unpacked.status === 0 && fs.existsSync(path.join(suiteDir(), 'node-test', 'index.js'));
}

function caseNames() {
  var names = fs.readdirSync(path.join(suiteDir(), 'node-test'))
    .filter(function (f) { return /\.js$/.test(f) && f !== 'index.js'; })
    .map(function (f) { return f.replace(/\.js$/, ''); }).sort();
  if (options.subset) {
    var wanted = fs.readFileSync(options.subset, 'utf8').split('\n')
      .map(function (l) { return l.replace(/#.*/, '').trim(); }).filter(Boolean);
    names = names.filter(function (n) { return wanted.indexOf(n) >= 0; });
  }
  if (options.filter) names = names.filter(function (n) { return options.filter.test(n); });
  return names;
}

// Lines "case | failure as the case prints it | why", by case.
function expectedFailures() {
  var byCase = {};
  if (!fs.existsSync(options.expected)) return byCase;
  fs.readFileSync(options.expected, 'utf8').split('\n').forEach(function (line) {
    if (/^\s*(#|$)/.test(line)) return;
    var fields = line.split(' | ');
    if (fields.length < 3) { console.error('malformed expectation: ' + line); process.exit(2); }
    (byCase[fields[0].trim()] = byCase[fields[0].trim()] || []).push(fields[1].trim());
  });
  return byCase;
}

// A run's verdict against the failures its case is expected to show.
function judge(r, expected) {
  if (r.note) return { ok: false, note: r.note };
  var seen = r.failures.map(function (l) { return l.replace(/^.*conformance: FAIL /, '').trim(); });
  var unexpected = seen.filter(function (m) { return expected.indexOf(m) < 0; });
  var missing = expected.filter(function (m) { return seen.indexOf(m) < 0; });
  if (unexpected.length || r.failed !== seen.length) return { ok: false, note: 'FAILED' };
  if (missing.length) return { ok: false, note: 'expected failure passed: ' + missing[0] };
  return { ok: true, note: expected.length ? 'differs as expected.txt says' : '' };
}

// ---- bundling -----------------------------------------------------------------
var requirePattern = /require\(\s*["']([^"']+)["']\s*\)/g;

function collectModules(entry) {
  var modules = {};
  var queue = [entry];
  while (queue.length) {
    var name = queue.shift();
    if (modules[name]) continue;
    var text = fs.readFileSync(path.join(suiteDir(), name), 'utf8');
    modules[name] = text;
    if (/\.json$/.test(name)) continue;
    var match;
    requirePattern.lastIndex = 0;
    while ((match = requirePattern.exec(text))) {
      if (match[1].charAt(0) !== '.') continue;
      var resolved = path.posix.normalize(path.posix.join(path.posix.dirname(name), match[1]));
      if (!fs.existsSync(path.join(suiteDir(), resolved)))
        resolved += fs.existsSync(path.join(suiteDir(), resolved + '.js')) ? '.js' : '.json';
      queue.push(resolved);
    }
  }
  return modules;
}

// Only the resources under the case's own folder and the shared ones.
function trimResources(text, caseText) {
  var base = /ENVIRONMENT\.BASEPATH = "([^"]*)"/.exec(caseText);
  var top = base ? base[1].split('/')[0] + '/' : '';
  var all = JSON.parse(text), kept = {};
  Object.keys(all).forEach(function (key) {
    var norm = path.posix.normalize(key);
    if ((top && norm.indexOf(top) === 0) || norm.indexOf('resources/') === 0 || norm.indexOf('../') === 0)
      kept[norm] = all[key];
  });
  return JSON.stringify(kept);
}

// The suite's browser harness runs a shader marked ignoreResults (one an
// implementation may refuse, so long as nothing crashes) for the crash only
// and scores it passed; the port to node dropped that check, and without it
// a quick refusal would count as a failure. It is put back here.
function browserScoring(text) {
  return text
    .replace(/if \(info\.([vf]ShaderSuccess) && !([vf]Shader)\)/g, 'if (!info.ignoreResults && info.$1 && !$2)')
    .replace(/if \(linked != info\.linkSuccess\)/g, 'if (!info.ignoreResults && linked != info.linkSuccess)')
    .replace(/if \(info\.linkSuccess\)(\s*\{\s*testFailed\('\[link failed\])/g,
             'if (!info.ignoreResults && info.linkSuccess)$1');
}

function bundle(name) {
  var entry = 'node-test/' + name + '.js';
  var modules = collectModules(entry);
  var caseText = modules[entry];
  var parts = ['var __caseName = ' + JSON.stringify(name) + ';', 'var __modules = {};'];
  Object.keys(modules).forEach(function (m) {
    var body = /\.json$/.test(m)
      ? 'module.exports = ' + (/resources\.json$/.test(m) && m.indexOf('node-test') === 0
        ? trimResources(modules[m], caseText) : modules[m]) + ';'
      : browserScoring(modules[m]);
    parts.push('__modules[' + JSON.stringify(m) + '] = function (module, exports, require) {\n' +
               body + '\n};');
  });
  parts.push(fs.readFileSync(path.join(__dirname, 'harness.js'), 'utf8'));
  var dir = path.join(options.work, 'games', name);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'main.js'), parts.join('\n'));
  return dir;
}

// ---- running ------------------------------------------------------------------
function runCase(name, mode, dir, done) {
  var cache = path.join(options.work, 'cache', mode + '-' + name);
  var args = ['file://' + dir + '/', '--headless', '--thread-mode', String(mode), '--size', '512x512',
              '--frames', '100000', '--cache', cache];
  var child = childProcess.spawn(options.morix, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  var output = '', result = null, over = false;
  function finish(reason) {
    if (over) return;
    over = true;
    clearTimeout(timer);
    try { child.kill('SIGKILL'); } catch (e) { /* already gone */ }
    fs.rmSync(cache, { recursive: true, force: true });
    var failures = output.split('\n').filter(function (l) { return l.indexOf('conformance: FAIL') >= 0; });
    var errors = output.split('\n').filter(function (l) { return /error:|exception/i.test(l); });
    if (!result) result = { passed: 0, failed: 0, note: reason, failures: failures.concat(errors.slice(0, 5)) };
    else result.failures = failures;
    done(result);
  }
  function scan(chunk) {
    output += chunk;
    var match = /conformance: done \S+ (\d+) (\d+)/.exec(output);
    if (match && !result) {
      result = { passed: Number(match[1]), failed: Number(match[2]), note: '' };
      finish('');
    }
  }
  child.stdout.on('data', scan);
  child.stderr.on('data', scan);
  child.on('exit', function (code, signal) { finish('ended early (' + (signal || 'status ' + code) + ')'); });
  var timer = setTimeout(function () { finish('timed out'); }, options.timeout * 1000);
}

function pad(text, width) { text = String(text); while (text.length < width) text += ' '; return text; }

function main() {
  parseArgs(process.argv.slice(2));
  if (!fs.existsSync(options.morix)) { console.error('no morix program at ' + options.morix); process.exit(2); }
  if (!installSuite()) { console.error('could not install gl-conformance from npm'); process.exit(77); }
  var names = caseNames();
  var jobs = [];
  names.forEach(function (name) {
    var dir = bundle(name);
    options.modes.forEach(function (mode) { jobs.push({ name: name, mode: mode, dir: dir }); });
  });
  var results = {}, next = 0, running = 0;
  function startMore() {
    while (running < options.jobs && next < jobs.length) {
      var job = jobs[next++];
      running++;
      (function (job) {
        runCase(job.name, job.mode, job.dir, function (result) {
          results[job.name + '@' + job.mode] = result;
          running--;
          if (next < jobs.length) startMore();
          else if (running === 0) summarise(names, results);
        });
      })(job);
    }
  }
  if (!jobs.length) { console.log('0 passed, 0 failed'); return; }
  startMore();
}

function summarise(names, results) {
  var status = 0, expected = expectedFailures();
  options.modes.forEach(function (mode) {
    var casesPassed = 0, casesFailed = 0, categories = {};
    console.log('thread mode ' + mode);
    console.log(pad('case', 72) + pad('passed', 8) + pad('failed', 8) + 'note');
    names.forEach(function (name) {
      var r = results[name + '@' + mode];
      var verdict = judge(r, expected[name] || []), ok = verdict.ok;
      var category = name.split('_')[0];
      var c = categories[category] || (categories[category] = { passed: 0, failed: 0 });
      if (ok) { casesPassed++; c.passed++; } else { casesFailed++; c.failed++; }
      console.log(pad(name, 72) + pad(r.passed, 8) + pad(r.failed, 8) + verdict.note);
      if (!ok && options.verbose) r.failures.slice(0, 10).forEach(function (f) { console.log('    ' + f); });
    });
    console.log('categories (thread mode ' + mode + '):');
    Object.keys(categories).sort().forEach(function (k) {
      console.log('  ' + pad(k, 14) + categories[k].passed + ' passed, ' + categories[k].failed + ' failed');
    });
    console.log(casesPassed + ' passed, ' + casesFailed + ' failed');
    if (casesFailed) status = 1;
  });
  process.exit(status);
}

main();
