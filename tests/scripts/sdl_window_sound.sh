#!/usr/bin/env bash
# The window program's sound, under a private X server (Xvfb):
#   1. with no sound device at all, standard error holds the program's one
#      line "asincrono: no sound device, tones off" and nothing else (none of
#      the ALSA library's own lines);
#   2. with a sound server (a private PulseAudio with a null sink; a recorder
#      on its monitor hears the tones and keeps the sink clocked as a sound
#      card's is): nothing on standard error; at the menu the program holds no
#      stream of the server, and the program and the server together use under
#      3 % of one core; a click on "valori misurati" sounds its tone and Left
#      in the form the refusal, and after each the stream is gone within 1.5 s
#      while the form waits for a key; the tones heard are 220 Hz, 100 and
#      400 ms long.
#
# Usage: bash tests/scripts/sdl_window_sound.sh BUILD_DIR SOURCE_DIR
# Needs Xvfb, xdotool, pulseaudio, pactl, parec and python3 (make test
# installs them). What it saw is left in BUILD_DIR/sdl_window_sound/.
set -u

build=$(cd "${1:?usage: sdl_window_sound.sh BUILD_DIR SOURCE_DIR}" && pwd)
source=$(cd "${2:?usage: sdl_window_sound.sh BUILD_DIR SOURCE_DIR}" && pwd)
program=$build/shell/asincrono
out=$build/sdl_window_sound

say() { echo "sdl_window_sound: $*"; }
fail() {
    echo "sdl_window_sound: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool pulseaudio pactl parec python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make test installs it)"
done
[ -x "$program" ] || fail "no window program at $program (built without SDL?)"

rm -rf "$out"
mkdir -p "$out/sound" "$out/work"

xvfb_pid=""
program_pid=""
server_pid=""
recorder_pid=""
. "$source/tests/scripts/x_server.sh"
cleanup() {
    stop_pid "$program_pid"
    stop_pid "$recorder_pid"
    stop_pid "$server_pid"
    stop_pid "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_xvfb 1024x768 "$out/x"
xdotool mousemove 1023 767 || fail "xdotool cannot reach the X server"

# No sound server of the user's is found. The ALSA library tries the
# machine's cards as it is; on a machine that has one, the device asked for
# is one that does not exist, so that there is no device either way.
no_server=(PULSE_SERVER="unix:$out/no-sound-server" PIPEWIRE_REMOTE="$out/no-sound-server")
compgen -G "/dev/snd/pcmC*p" >/dev/null && no_server+=(AUDIODEV="$out/no-sound-card")

# Starts the program with the environment given, in the work folder, and
# waits for its window and its first wait (where it looks for a device).
start_program() { # NAME VAR=VALUE...
    local name=$1
    shift
    (cd "$out/work" && exec env "$@" SDL_VIDEODRIVER=x11 "$program") \
        </dev/null >"$out/$name.stdout" 2>"$out/$name.stderr" &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "$name: no window appeared within 20 s (see $out/$name.stderr)"
    sleep 1.5
}

# 1. No sound device.
start_program no-device "${no_server[@]}"
stop_pid "$program_pid"
program_pid=""
expected="asincrono: no sound device, tones off"
[ "$(cat "$out/no-device.stderr")" = "$expected" ] ||
    fail "without a sound device standard error is not the one line '$expected' but:
$(head -c 2000 "$out/no-device.stderr")"
say "no sound device: standard error holds only '$expected'"

# 2. A private PulseAudio on a socket of its own (as root it runs as a user's
# server, with a warning in its log).
socket=$out/sound/native
HOME=$out/sound XDG_CONFIG_HOME=$out/sound XDG_RUNTIME_DIR=$out/sound PULSE_RUNTIME_PATH=$out/sound \
    PULSE_STATE_PATH=$out/sound DISPLAY="" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --log-target=file:"$out/pulseaudio.log" --load="module-null-sink sink_name=test" \
    --load="module-native-protocol-unix socket=$socket auth-anonymous=1" </dev/null >/dev/null 2>&1 &
server_pid=$!
export PULSE_SERVER="unix:$socket"
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$server_pid" 2>/dev/null || fail "pulseaudio did not start (see $out/pulseaudio.log)"
    sleep 0.1
done
pactl info >/dev/null 2>&1 || fail "pulseaudio gave no socket within 10 s"
# Alone, a null sink renders two seconds ahead when nothing plays and a new
# stream waits for that; a listener keeps its blocks short, as a card's, at a
# latency that costs the server next to nothing (at 20 ms it would cost 1.5 %).
parec -d test.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=200 >"$out/heard.raw" &
recorder_pid=$!
sleep 0.5

streams() { pactl list short sink-inputs | wc -l; }
# Waits up to 1.5 s for the program to hold no stream.
released() { # WHEN
    for _ in $(seq 15); do
        [ "$(streams)" -eq 0 ] && return 0
        sleep 0.1
    done
    fail "$1: the program still holds $(streams) stream(s) of the sound server"
}

start_program sound PULSE_SERVER="unix:$socket" SDL_AUDIODRIVER=pulseaudio
released "at the menu"

# CPU of the program and the server, all their threads, over 3 s.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(($(ticks "$program_pid") + $(ticks "$server_pid")))
start_ns=$(date +%s%N)
sleep 3
after=$(($(ticks "$program_pid") + $(ticks "$server_pid")))
end_ns=$(date +%s%N)
cpu=$(awk -v t=$((after - before)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ns / 1e9) }')
say "idle at the menu, program and sound server: $cpu % of one core"
awk -v c="$cpu" 'BEGIN { exit !(c < 3) }' || fail "idle CPU $cpu % (program and sound server) is not under 3 % of one core"

# "valori misurati" (the window is at 1x on this screen): its tone, then the form.
xdotool mousemove --window "$window" 555 55 mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 0.5
released "after the menu's tone, in the form"
# Left: the form refuses it with its tone and waits for the next key.
xdotool key --window "$window" Left
sleep 0.5
released "after the refusal, while the form waits for a key"
say "the stream is released at the menu and after each tone"
sleep 0.3
[ -s "$out/sound.stderr" ] && fail "with a sound server the program wrote to standard error: $(head -c 500 "$out/sound.stderr")"

stop_pid "$recorder_pid"
recorder_pid=""
# The tones heard: runs of samples that are not silence (gaps under 20 ms
# are glitches of a tone), with their length and frequency.
tones=$(PYTHONPATH="$source/tests/scripts" python3 - "$out/heard.raw" <<'EOF'
import array, sys
from tone_runs import tone_runs
rate = 44100
samples = array.array("h", open(sys.argv[1], "rb").read())
runs = tone_runs(samples, rate)
for a, b in runs:
    part = samples[a:b + 1]
    crossings = sum(1 for x, y in zip(part, part[1:]) if (x < 0) != (y < 0))
    seconds = (b + 1 - a) / rate
    print("%.0f %.0f" % (seconds * 1000, crossings / 2 / seconds))
EOF
)
say "tones heard (ms Hz): $(echo $tones)"
[ "$(echo "$tones" | grep -c .)" -eq 2 ] || fail "expected two tones, heard: $tones"
echo "$tones" | awk 'NR == 1 { want = 100 } NR == 2 { want = 400 }
    { if ($1 < want - 20 || $1 > want + 20 || $2 < 210 || $2 > 230) bad = 1 } END { exit bad }' ||
    fail "the tones are not 100 and 400 ms of 220 Hz: $tones"
say "ok"
