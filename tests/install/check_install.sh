#!/usr/bin/env bash
# Installs the built program under a scratch prefix, as `cmake --install build --prefix DIR` does for a
# person, and checks that the desktop would list it: a valid desktop entry that starts the installed
# program folder, and its icon; and that installing again keeps what the user saved.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/playdock.desktop"
folder="$prefix/lib/playdock"

desktop-file-validate "$entry"
for file in playdock uplift playdock-launch MultOpenApp.dat.template playdock.svg CameraDll.so; do
  [[ -e "$folder/$file" ]] || { echo "missing from the program folder: $file" >&2; exit 1; }
done
for program in playdock uplift playdock-launch; do
  [[ -x "$folder/$program" ]] || { echo "not runnable: $program" >&2; exit 1; }
done
[[ -f "$prefix/share/icons/hicolor/scalable/apps/playdock.svg" ]] || { echo "no icon" >&2; exit 1; }
grep -qx "Exec=$folder/playdock-launch" "$entry" || { echo "the entry does not start the installed folder" >&2; exit 1; }
grep -qx "Path=$folder" "$entry" || { echo "the entry does not start in the program folder" >&2; exit 1; }
grep -qx "Icon=playdock" "$entry" || { echo "the entry names another icon" >&2; exit 1; }
[[ ! -e "$folder/MultOpenApp.dat" ]] || { echo "an install put a database of its own in place" >&2; exit 1; }

# The user's database as the first start makes it from the template (that copy has a test of its own), an
# account saved in it, and the program installed again over it: the account is still there.
cp "$folder/MultOpenApp.dat.template" "$folder/MultOpenApp.dat"
python3 - "$folder/MultOpenApp.dat" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("insert into t_usermanage (URLID, USERNAME, CACHEPATH, PASSWORD, ID) values ('{U}', 'kept', 'VelkorCache\\kept', '', '{A}')")
db.commit()
PY
cmake --install "$build" --prefix "$prefix" >/dev/null
kept=$(python3 - "$folder/MultOpenApp.dat" <<'PY'
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("select count(*) from t_usermanage where USERNAME = ?", ("kept",)).fetchone()[0])
PY
)
[[ "$kept" == 1 ]] || { echo "installing again lost the saved account" >&2; exit 1; }
echo "installed and valid: $entry"
