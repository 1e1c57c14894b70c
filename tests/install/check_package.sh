#!/usr/bin/env bash
# The Debian package as a person gets it: built and linted (scripts/package.sh), installed with apt, the
# installed program started by its menu entry's command as an ordinary user (one made for the test) against
# the demo site, a game opened with a saved account, nothing written under /usr, the package upgraded with
# that user's account kept, then purged with the user's data still there. Needs root (apt, a user of its
# own); the build folder given holds the demo site.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(readlink -f "${1:-build}")
tester=playdock-tester

fail() { echo "check_package: $*" >&2; exit 1; }

package=$(scripts/package.sh)
# A system user without a login shell, made for this check and removed after it (one left by an earlier
# check, which may have had a shell, goes first).
userdel --remove "$tester" >/dev/null 2>&1 || true
useradd --system --create-home --home-dir "/var/lib/$tester" --shell /usr/sbin/nologin "$tester"
home=$(getent passwd "$tester" | cut -d: -f6)

export DEBIAN_FRONTEND=noninteractive
apt-get purge -y -q playdock >/dev/null 2>&1 || true
apt-get install -y -q "$package" >/dev/null
[[ -x /usr/bin/playdock ]] || fail "no playdock command on the PATH"
command=$(sed -n 's/^Exec=//p' /usr/share/applications/playdock.desktop)
[[ "$command" == playdock ]] || fail "the menu entry starts '$command'"
# No catalogue comes with the package: its first one is the maker's catalogue document.
delivered=$(python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from t_gameurllist").fetchone()[0])' \
  /usr/lib/playdock/MultOpenApp.dat.template)
[[ $delivered == 0 ]] || fail "the package delivers $delivered catalogue addresses"

# The demo site; the tester's desktop is a private one (scripts/desktop-session.sh: a display, a window
# manager, a session bus with an unlocked keyring), as a person's login gives.
work=$(mktemp -d)
chmod 755 "$work"
demo_log="$work/demo.log"
"$build/app/playdock-demo-site" --port 0 >"$demo_log" 2>&1 &
demo=$!
cleanup() {
  pkill -KILL -u "$tester" 2>/dev/null || true
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  rm -rf "$work"
  for _ in $(seq 50); do pgrep -u "$tester" >/dev/null || break; sleep 0.1; done
  userdel --remove "$tester" >/dev/null 2>&1 || true
}
trap cleanup EXIT
for _ in $(seq 100); do grep -q '^listening on ' "$demo_log" && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' "$demo_log" | head -1)
[[ -n "$base" ]] || fail "the demo site did not start: $(cat "$demo_log")"
key=$("$build/app/playdock-demo-site" --print-key | head -c 64)

# Runs the menu entry's command as the tester until `until` (a shell test) holds, then ends it as the
# desktop does at logout.
run_program() {
  local until=$1
  runuser -u "$tester" -- env -i HOME="$home" USER="$tester" PATH=/usr/bin:/bin \
    PLAYDOCK_SITE="$base" PLAYDOCK_UPDATE="$base" PLAYDOCK_UPDATE_KEY="$key" PLAYDOCK_PROMPT_LOG="$work/prompts" \
    "$PWD/scripts/desktop-session.sh" "$command" >"$work/program.log" 2>&1 &
  local program=$!
  local ok=1
  for _ in $(seq 600); do
    if eval "$until"; then ok=0; break; fi
    sleep 0.1
  done
  # The shell (started as "playdock"), then whatever of its hosts is left.
  pkill -TERM -u "$tester" -x playdock 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  pkill -KILL -u "$tester" -x playdock 2>/dev/null || true
  return $ok
}

data="$home/.local/share/playdock"
database="$data/MultOpenApp.dat"
stamp="$work/stamp"
touch "$stamp"
sleep 1

# First start: the user's database is made from the delivered one and the demo site's catalogue synced
# into it.
addresses() {
  python3 - "$database" "$base" <<'PY' 2>/dev/null || echo 0
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from t_gameurllist where URLVALUE like ? || '%'", (sys.argv[2],)).fetchone()[0])
PY
}
run_program '[[ -f "$database" && $(addresses) != 0 ]]' || fail "no database of the user's, or no catalogue: $(cat "$work/program.log")"

# A saved account of a game's address, opened again at the next start as the last session's tab.
python3 - "$database" "$base" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
address, url = db.execute("select ID, URLVALUE from t_gameurllist where URLVALUE like ? || '%' order by ID limit 1", (sys.argv[2],)).fetchone()
db.execute("insert into t_usermanage (ID, URLID, USERNAME, CACHEPATH, PASSWORD) values ('{7E5A1C2B-0000-4000-8000-00000000C0DE}', ?, 'tester', 'VelkorCache\\tester', '')", (address,))
db.execute("insert or replace into t_base values ('SESSIONTAB:0000', ?)", (json.dumps({"url": url, "address": address, "account": "{7E5A1C2B-0000-4000-8000-00000000C0DE}"}),))
for name, value in (("SESSIONACTIVE", "0"), ("SESSIONRUNNING", "0"), ("RESTORESESSION", "1")):
    db.execute("insert or replace into t_base values (?, ?)", (name, value))
db.commit()
PY
profile="$data/VelkorCache/tester"
run_program '[[ -d "$profile" ]] && pgrep -u "$tester" -f -- "/usr/lib/playdock/playdock -Embedding" >/dev/null' ||
  fail "the account's tab did not open in its own profile: $(cat "$work/program.log")"

written=$(find /usr -xdev -newer "$stamp" -user "$tester" 2>/dev/null | head -5)
[[ -z "$written" ]] || fail "the program wrote under /usr: $written"
dpkg --verify playdock || fail "the installed files changed"
[[ -d "$home/.cache/playdock/WebImage" ]] || fail "no scratch folder in the user's cache"

# An upgrade of the package: the account is still the user's.
accounts() {
  python3 - "$database" <<'PY'
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from t_usermanage where USERNAME = 'tester'").fetchone()[0])
PY
}
newer=$(PLAYDOCK_PACKAGE_REVISION=1 scripts/package.sh)
apt-get install -y -q "$newer" >/dev/null
dpkg-query -W -f='${Version}' playdock | grep -q '+1$' || fail "the upgrade was not installed"
run_program '[[ $(accounts) == 1 ]] && pgrep -u "$tester" -f -- "/usr/lib/playdock/playdock -Embedding" >/dev/null' ||
  fail "after the upgrade the account is gone or nothing opened"

apt-get purge -y -q playdock >/dev/null
[[ ! -e /usr/lib/playdock ]] || fail "the purge left the program folder"
[[ $(accounts) == 1 ]] || fail "the purge took the user's account"
[[ -d "$profile" ]] || fail "the purge took the user's profile"
echo "package installed, used, upgraded and purged: $(basename "$package")"
