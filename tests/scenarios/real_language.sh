#!/usr/bin/env bash
# The language popup with a real mouse: the game runs in an X window under Xvfb, reaches the
# menu, and xdotool clicks the menu's language button, German's flag and the close button. The
# trace must show the popup, the switch to German and its analytics event; the game's own
# screenshot, taken while the popup is open, must show German's flag with the gold highlighter
# around its card and none around English's.
#
# Usage: real_language.sh GAME_EXECUTABLE WORK_DIR. Exit 77 (skipped) only without xvfb-run.
set -euo pipefail

exe=$1
work=$2

name="real language"
# shellcheck source=xdo_common.sh
. "$(dirname "$0")/xdo_common.sh"
xdo_reexec_under_xvfb "$@"

trace=$work/trace.jsonl
shot=$work/popup.png
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT
# The screenshot's moment, in real seconds from start: the clicks are done well before it.
shot_at=14

# A later run with the permission answered and today's daily reward claimed, so the menu comes
# 3 s after start.
mkdir -p "$work/data"
echo '{"android.permission.POST_NOTIFICATIONS":"granted"}' >"$work/data/permissions.json"
LC_ALL=C SDL_AUDIODRIVER=dummy "$exe" --language English --data-dir "$work/data" --network offline \
  --store-int firstTime=1 --today 2026-06-01 --store-str "CURRENT_DAY=06/01/2026 00:00:00" \
  --screenshot "$shot_at:$shot" --trace "$trace" --quit-at 120 >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!

step "waiting for the menu"
wait_for '"path":"Canvas/menuPage","shown":true' 60
find_window
sleep 0.5

step "the language button opens the popup"
click 1470 87
wait_for '"path":"languageSelectionPopup","shown":true' 10
wait_for '"name":"MenuLanguageClick"' 5
sleep 0.5

step "German's flag"
click 1248 454
wait_for '"ev":"language","code":"de","name":"German"' 10
wait_for '"name":"Language_German","param":"Language_"' 5
grep -q '"key":"selectedLanguage","value":"German"' "$trace" || fail "the choice of German was not stored"

step "the screenshot of the open popup"
waited=0
while [ ! -s "$shot" ]; do
  alive || fail "the game ended before its screenshot"
  [ "$waited" -ge 300 ] && fail "no screenshot at $shot"
  sleep 0.1
  waited=$((waited + 1))
done
switched=$(grep -m1 '"ev":"language","code":"de"' "$trace" | sed -E 's/^\{"t":([0-9.]+).*/\1/')
awk -v t="$switched" -v at="$shot_at" 'BEGIN { exit !(t + 0.5 < at) }' ||
  fail "German was chosen at $switched s, too close to the screenshot at $shot_at s"
# Canvas points (1920x1080) of German's flag, the left edges of German's and English's
# highlighter frames, read in the screenshot's own pixels.
python3 - "$shot" <<'PY' || fail "the screenshot does not show the popup as expected (see $shot)"
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    assert depth == 8 and colour in (2, 6), "unexpected PNG format"
    bpp = 3 if colour == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

w, h, bpp, rows = read_png(sys.argv[1])
def px(cx, cy):
    x, y = int(cx * w / 1920), int(cy * h / 1080)
    return tuple(rows[y][x * bpp:x * bpp + 3])
def gold(p): return p[0] > 190 and p[1] > 150 and p[2] < 130
def frame(cx, cy):  # a gold pixel on a short run across a frame's left edge
    return any(gold(px(cx + dx, cy)) for dx in range(-10, 11))

red = px(1248, 422)
ok = True
if not (red[0] > 170 and red[1] < 60 and red[2] < 60):
    print("German's flag is not there: the middle of its flag is", red); ok = False
if not frame(1109, 454):
    print("no gold highlighter around German's card"); ok = False
if frame(245, 454):
    print("the highlighter is still around English's card"); ok = False
sys.exit(0 if ok else 1)
PY

step "the close button"
click 1660 230
wait_for '"path":"languageSelectionPopup","shown":false' 10

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
step "passed"
