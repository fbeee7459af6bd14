#!/usr/bin/env bash
# Walks through the account platform by hand: starts the demo account server
# on 127.0.0.1 (tests/support/servers/account_test_server.py, preloaded with
# tools/account-demo/replies.json), points a copy of the bundle at it and runs
# the walk-through game (tests/data/games/accountdemo) in a window.
#   tools/account-demo.sh [MORIX-OPTIONS...]   e.g. --frames 600 --input taps.txt
# MORIX_PROGRAM names the program (default build/app/morix); with
# ACCOUNT_DEMO_SERVER_LOG=FILE the server's request log is saved to FILE at
# the end. The session lives in a scratch folder: every run starts logged out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${MORIX_PROGRAM:-$root/build/app/morix}
table='kumFY3t4RTavbqiwl21QyDsHECX9SOrWM7-NohKZUJVp5ABfcnG6LxgI0ed_zj8P'
work=$(mktemp -d "${TMPDIR:-/tmp}/account-demo.XXXXXX")

coproc SERVER { exec python3 "$root/tests/support/servers/account_test_server.py" \
  --table "$table" --replies "$root/tools/account-demo/replies.json"; }
server_pid=$SERVER_PID
server_in=${SERVER[1]}
cleanup() {
  if [[ -n "${ACCOUNT_DEMO_SERVER_LOG:-}" && -n "${port:-}" ]]; then
    python3 -c 'import sys, urllib.request; open(sys.argv[2], "wb").write(urllib.request.urlopen(sys.argv[1], timeout=10).read())' \
      "http://127.0.0.1:$port/_log" "$ACCOUNT_DEMO_SERVER_LOG" || true
  fi
  exec {server_in}>&- || true
  wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
read -r word port <&"${SERVER[0]}"
[[ "$word" == PORT && -n "$port" ]] || { echo "account-demo: the server did not start" >&2; exit 1; }
origin="http://127.0.0.1:$port"
echo "account-demo: account server on $origin/sdkapicoupon2/ (replies from tools/account-demo/replies.json)"

cp -r "$root/bundle" "$work/bundle"
python3 - "$work/bundle" "$origin" "$table" <<'PY'
import plistlib, sys
bundle, origin, table = sys.argv[1:4]
def edit(name, values):
    with open(f"{bundle}/{name}", "rb") as f:
        plist = plistlib.load(f)
    plist.update(values)
    with open(f"{bundle}/{name}", "wb") as f:
        plistlib.dump(plist, f)
edit("BX.plist", {"BEXORA_SERVER": origin + "/sdkapicoupon2/", "BEXORA_CODEC_TABLE": table})
edit("Info.plist", {"TQStatsServer": origin, "AnonymousSettingHost": origin + "/sdkapicoupon2/"})
PY

# In the background, so that a stop signal reaches the program and the
# server is still stopped afterwards.
XDG_DATA_HOME="$work/data" "$program" "$root/tests/data/games/accountdemo" --window \
  --bundle "$work/bundle" --cache "$work/cache" "$@" &
morix_pid=$!
trap 'kill -TERM "$morix_pid" 2>/dev/null || true' TERM INT
status=0
wait "$morix_pid" || status=$?
if kill -0 "$morix_pid" 2>/dev/null; then
  status=0
  wait "$morix_pid" || status=$?
fi
exit "$status"
