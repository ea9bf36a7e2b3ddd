# Sourced by the window script tests: stopping what a script started, and a
# private X server with, when asked, a window manager. The sourcing script
# defines fail MESSAGE.

# Stops PID (only what the script started, by its process id): TERM, then
# KILL after 3 s.
stop_pid() {
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 15); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# Starts Xvfb on a free display with a screen of SIZE (WxH), its display
# number and log in PREFIX.display and PREFIX.xvfb.log; sets xvfb_pid and
# exports DISPLAY. -noreset: without it the server resets (pointer back to the
# centre) each time its last client, such as one xdotool call, disconnects.
start_xvfb() { # SIZE PREFIX
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$2.display" 2>"$2.xvfb.log" &
    xvfb_pid=$!
    local display=""
    for _ in $(seq 100); do
        display=$(tr -dc '0-9' <"$2.display")
        [ -n "$display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start (see $2.xvfb.log)"
        sleep 0.1
    done
    [ -n "$display" ] || fail "Xvfb gave no display number within 10 s"
    export DISPLAY=":$display"
}

# Starts openbox on the X server of DISPLAY, its log in LOG; sets wm_pid and
# returns once it manages the screen.
start_openbox() { # LOG
    openbox >"$1" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start (see $1)"
}
