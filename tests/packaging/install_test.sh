#!/usr/bin/env bash
# The installed game, as a player or a packager gets it:
#   0. playing (scripts/play.sh) installs no test, web or packaging tool, and its build is set
#      up without GoogleTest and the benchmark library;
#   1. `cmake --install` into a temporary prefix lays out the expected tree; the desktop entry,
#      the AppStream metainfo and the manual pages pass their validators;
#   2. the tree still works after being moved, and takes its files from its own prefix;
#   3. the installed game, started from another working directory in a virtual X display,
#      shows its title screen and ends with status 0 when its window is closed;
#   4. cpack makes a .deb with those files and lintian finds no error in it; on CI (as root)
#      it installs with apt-get and removes cleanly, waiting a while for another install's lock.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
source "$src/tests/support/xvfb_game.sh"
trap 'xvfb_cleanup; rm -rf "$work"' EXIT

# ---- 0. playing needs only what building and running the game does ----
play=$(bash "$src/scripts/deps.sh" --list build desktop)
for tool in emscripten chromium nodejs lintian appstream python3-matplotlib libgtest-dev libbenchmark-dev \
    libebur128-dev clang xvfb xdotool; do
    if grep -qx "$tool" <<<"$play"; then fail "play.sh installs $tool, which playing never uses"; fi
done
cmake -S "$src" -B "$work/play" -DEYEBOUNCE_TESTS=OFF -DEYEBOUNCE_BENCH=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/play.log" 2>&1 ||
    fail "the game's build needs more than play.sh installs: $(tail -5 "$work/play.log")"
echo "play set-up: $(wc -l <<<"$play") packages, none of the test, web or packaging tools"

# ---- 1. the tree and its validators ----
cmake --install "$build" --prefix "$work/prefix" >/dev/null
expected=(
    bin/eyebounce bin/eyebounce-sim
    share/eyebounce/sprites.json share/eyebounce/rooms/rooms.json
    share/applications/org.eyebounce.Eyebounce.desktop share/mime/packages/org.eyebounce.Eyebounce.xml
    share/metainfo/org.eyebounce.Eyebounce.metainfo.xml
    share/man/man6/eyebounce.6.gz share/man/man6/eyebounce-sim.6.gz
    share/doc/eyebounce/copyright share/doc/eyebounce/changelog.gz
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/eyebounce.png"); done
for f in "${expected[@]}"; do [[ -e $work/prefix/$f ]] || fail "cmake --install made no $f"; done
for size in 16 32 48 64 128 256; do
    [[ $(identify -format '%wx%h' "$work/prefix/share/icons/hicolor/${size}x${size}/apps/eyebounce.png") == "${size}x${size}" ]] ||
        fail "the ${size}px icon has the wrong size"
done
[[ -x $work/prefix/bin/eyebounce && -x $work/prefix/bin/eyebounce-sim ]] || fail "programs not executable"
desktop-file-validate "$work/prefix/share/applications/org.eyebounce.Eyebounce.desktop" || fail "desktop entry"
# With the network: the metainfo names no address that leads nowhere.
appstreamcli validate "$work/prefix/share/metainfo/org.eyebounce.Eyebounce.metainfo.xml" >"$work/as.log" ||
    fail "metainfo: $(cat "$work/as.log")"
for control in pointing keyboard gamepad; do
    grep -q "<control>$control</control>" "$work/prefix/share/metainfo/org.eyebounce.Eyebounce.metainfo.xml" ||
        fail "the metainfo does not declare $control support"
done
# The desktop entry's actions, and .ebr files known as the game's replays, by name and by content.
grep -q '^Actions=watch-best;watch-last;$' "$work/prefix/share/applications/org.eyebounce.Eyebounce.desktop" ||
    fail "the desktop entry offers no replay actions"
cp -r "$work/prefix/share/mime" "$work/mime"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refused the replay type"
grep -q '^application/x-eyebounce-replay$' "$work/mime/types" || fail "the replay type is not installed"
grep -q 'application/x-eyebounce-replay:\*\.ebr' "$work/mime/globs2" || fail "*.ebr is not the replay type"
for page in eyebounce eyebounce-sim; do
    warnings=$(cd "$work/prefix/share/man" && LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "man6/$page.6.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man page $page: $warnings"
done
echo "install tree: ${#expected[@]} files checked, validators pass"

# ---- 2. moved, and its own files ----
mv "$work/prefix" "$work/moved"
(cd / && "$work/moved/bin/eyebounce-sim" --steps 30 --trace "$work/trace" 2>/dev/null) || fail "moved sim failed"
grep -q '"room":"title"' "$work/trace" || fail "the moved sim never reached the title room"
# A broken room list in the moved tree must be what the moved sim reads.
cp "$work/moved/share/eyebounce/rooms/rooms.json" "$work/rooms.json"
echo '{' >"$work/moved/share/eyebounce/rooms/rooms.json"
if (cd / && "$work/moved/bin/eyebounce-sim" --steps 5 >/dev/null 2>"$work/sim.err"); then
    fail "the moved sim did not read its own files"
fi
grep -q "$work/moved/share/eyebounce" "$work/sim.err" || fail "the sim's error names no file of its own tree: $(cat "$work/sim.err")"
cp "$work/rooms.json" "$work/moved/share/eyebounce/rooms/rooms.json"
echo "moved tree: runs from / on its own files"

# ---- 3. the installed game in a window ----
start_xvfb "$work"
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
start_game "$work" "$work/moved/bin/eyebounce"
for _ in $(seq 20); do # until the title shows, however slow the machine
    sleep 0.5
    import -window "$wid" "$work/title.png" || fail "no screenshot"
    lit=$(convert "$work/title.png" -colorspace Gray -threshold 0 -format '%[fx:mean]' info:)
    awk -v f="$lit" 'BEGIN { exit !(f > 0.01) }' && break
done
read -r w h < <(identify -format '%w %h\n' "$work/title.png")
((w * 5 == h * 3)) || fail "screenshot is ${w}x${h}, not 3:5"
awk -v f="$lit" 'BEGIN { exit !(f > 0.01) }' || fail "the title screen is blank"
"$build/eyebounce_x_close" "$wid" || fail "could not close the window"
wait_exit
[[ $status == 0 ]] || fail "the installed game ended with status $status"
cd "$src"
echo "installed game: title screen ${w}x${h}, closed with status 0"

# ---- 4. the Debian package ----
rm -f "$build"/eyebounce_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$build"/eyebounce_*.deb)
dpkg-deb --contents "$deb" >"$work/contents"
for f in "${expected[@]}"; do
    f=${f/#bin\//games/}
    grep -q " \./usr/$f\$" "$work/contents" || fail "the package has no /usr/$f"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "no library dependencies from shlibdeps"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E: ' "$work/lintian.log"; then fail "lintian: $(grep '^E: ' "$work/lintian.log")"; fi
echo "package: $(basename "$deb"), $(grep -c '^W: ' "$work/lintian.log" || true) lintian warnings, no errors"
if [[ ${CI:-} == true && $(id -u) == 0 ]]; then
    # Another install (a fresh machine's own updates) may hold the lock: wait for it a while.
    apt=(apt-get -o DPkg::Lock::Timeout=300 -y)
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install: $(tail -5 "$work/apt.log")"
    (cd / && /usr/games/eyebounce-sim --steps 10 >/dev/null 2>&1) || fail "the packaged sim does not run"
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" remove --purge eyebounce >"$work/apt.log" 2>&1 || fail "apt-get remove"
    [[ ! -e /usr/games/eyebounce && ! -e /usr/share/eyebounce ]] || fail "removing left files behind"
    echo "package: installs with apt-get and removes cleanly"
fi
echo PASS
