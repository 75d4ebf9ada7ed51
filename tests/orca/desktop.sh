# SPDX-License-Identifier: GPL-3.0-or-later
# The private desktop the screen-reader session runs on, sourced by tests/orca/session.sh:
# an X display of its own (Xvfb), a window manager (openbox), a session bus with the
# accessibility bus, a speech-dispatcher that writes instead of speaking, and Orca. Everything
# lives in one temporary folder, HOME and the XDG folders included, with GSettings in memory,
# so nothing of the user's is read or changed and several sessions can run side by side.
#   desktop_start FOLDER      start it all; exports DISPLAY and the rest for what runs on it
#   desktop_stop              stop what desktop_start started, newest first
#   key KEY...                press each key as a person does (see key)
#   type_text TEXT            type TEXT
#   step TEXT                 start a new step of the transcript, named TEXT
#   heard REGEX [SECONDS]     wait until Orca has said a line matching REGEX in this step;
#                             fails if it has not within SECONDS (default 20)
#   quiet [SECONDS]           wait until Orca's log has not grown for SECONDS
#   transcript                print the transcript so far: each step's name, then what Orca said
# shellcheck shell=bash
set -u

DESKTOP='' DESKTOP_PIDS=() X_PID='' ORCA_PID=''

# Waits up to $1 tenths of a second for the command "${@:2}" to succeed.
within() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do "$@" && return 0; sleep 0.1; done
  "$@"
}

# Starts "$@" in the background with its output in $DESKTOP/$1.log and keeps its process id.
background() {
  "$@" >"$DESKTOP/$(basename "$1").log" 2>&1 &
  DESKTOP_PIDS+=($!)
}

desktop_start() {
  DESKTOP=$1
  mkdir -p "$DESKTOP"/{home,config,cache,data,run,prefs,speechd/modules}
  chmod 700 "$DESKTOP/run"
  export HOME=$DESKTOP/home XDG_CONFIG_HOME=$DESKTOP/config XDG_CACHE_HOME=$DESKTOP/cache \
    XDG_DATA_HOME=$DESKTOP/data XDG_RUNTIME_DIR=$DESKTOP/run GSETTINGS_BACKEND=memory
  unset WAYLAND_DISPLAY SESSION_MANAGER

  start_x || { echo "desktop: no X display could be started" >&2; return 1; }

  background dbus-daemon --session --nofork --address="unix:path=$DESKTOP/run/bus"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$DESKTOP/run/bus
  within 100 test -S "$DESKTOP/run/bus" || { echo "desktop: no session bus" >&2; return 1; }
  background /usr/libexec/at-spi-bus-launcher --launch-immediately
  # Qt links to the accessibility bus only when told to or when a desktop asks for it.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb

  background openbox --sm-disable
  within 100 window_manager_runs ||
    { echo "desktop: openbox did not start" >&2; return 1; }

  start_speech && start_orca
}

# An X server on a display number of its own: Xvfb takes the number's lock file or ends at
# once, and a number is ours only once the server answers on it. The numbers start high and at
# random, away from those that other tools on the machine take.
start_x() {
  local n tries
  for ((tries = 0; tries < 20; tries++)); do
    n=$((400 + RANDOM % 500))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$DESKTOP/Xvfb.log" 2>&1 &
    X_PID=$!
    export DISPLAY=:$n
    within 100 x_answers_or_ended
    if ! ended "$X_PID" && x_answers; then
      DESKTOP_PIDS+=("$X_PID")
      return 0
    fi
    kill -KILL "$X_PID" 2>/dev/null
    wait "$X_PID" 2>/dev/null
  done
  return 1
}

x_answers() { xprop -root -len 0 _XKB_RULES_NAMES >/dev/null 2>&1; }
x_answers_or_ended() { x_answers || ended "$X_PID"; }

# speech-dispatcher with one output module, the generic one, whose "synthesizer" is a
# shell command that appends the text to speech.txt: no sound device is needed. The
# transcript comes from Orca's log; speech.txt shows what reached the synthesizer.
start_speech() {
  local sd=$DESKTOP/speechd
  echo "default_driver=null" >"$HOME/.libao"
  cat >"$sd/speechd.conf" <<CONF
LogLevel 3
LogDir "$DESKTOP"
AudioOutputMethod "libao"
AddModule "file" "sd_generic" "file.conf"
DefaultModule "file"
CONF
  # One message, one line; the byte 0x01 as the only delimiter keeps a message whole.
  cat >"$sd/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> '$DESKTOP/speech.txt'"
GenericMaxChunkLength 100000
GenericDelimiters "$(printf '\001')"
GenericLanguage "en-us" "en-us" "utf-8"
AddVoice "en" "MALE1" "file"
CONF
  export SPEECHD_ADDRESS=unix_socket:$DESKTOP/run/speechd.sock
  background speech-dispatcher -s -t 0 -C "$sd" -S "$DESKTOP/run/speechd.sock" -L "$DESKTOP"
  within 100 test -S "$DESKTOP/run/speechd.sock" || { echo "desktop: speech-dispatcher did not start" >&2; return 1; }
}

# Debian's own Python, whose packages Orca's are.
start_orca() {
  background /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/orca-run.py" "$DESKTOP/orca.debug" "$DESKTOP/prefs"
  ORCA_PID=${DESKTOP_PIDS[-1]}
  within 300 orca_started_or_ended
  orca_started || { echo "desktop: Orca did not start" >&2; tail -n 5 "$DESKTOP/python3.log" >&2; return 1; }
  quiet 1
}

orca_started() { grep -q "SPEECH OUTPUT: 'Screen reader on" "$DESKTOP/orca.debug" 2>/dev/null; }
orca_started_or_ended() { orca_started || ended "$ORCA_PID"; }

ended() { ! kill -0 "$1" 2>/dev/null; }

window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

desktop_stop() {
  local i pid
  for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${DESKTOP_PIDS[i]}
    kill -TERM "$pid" 2>/dev/null || continue
    within 50 ended "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  DESKTOP_PIDS=()
}

log_size() { stat -c %s "$DESKTOP/orca.debug"; }

quiet() {
  local tenths last=-1 size still=0 i
  tenths=$(awk -v s="${1:-1}" 'BEGIN { print int(s * 10 + 0.5) }')
  for ((i = 0; i < 300; i++)); do
    size=$(log_size)
    if [ "$size" = "$last" ]; then still=$((still + 1)); else still=0 last=$size; fi
    [ "$still" -ge "$tenths" ] && return 0
    sleep 0.1
  done
  echo "desktop: Orca did not go quiet in 30 s" >&2
}

# Each step starts where Orca's log stood when the step began: what Orca said after that
# offset, it said after the step's keys.
step() { echo "$(log_size) $*" >>"$DESKTOP/steps"; }

said_since_matches() { said_since "$1" | grep -Eq -- "$2"; }

said_since() { tail -c +$(($1 + 1)) "$DESKTOP/orca.debug" | speech_lines; }

speech_lines() { sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\? \?{.*}\$/\1/p"; }

heard() {
  local start
  start=$(tail -n 1 "$DESKTOP/steps") start=${start%% *}
  within $((${2:-20} * 10)) said_since_matches "$start" "$1"
}

# A modifier is held a tenth of a second before and after the key, as a person's hand does;
# Orca decides from the key events what it says.
key() {
  local k mods m
  for k in "$@"; do
    mods=()
    while [[ $k == *+* ]]; do mods+=("${k%%+*}"); k=${k#*+}; done
    for m in "${mods[@]}"; do xdotool keydown "$m"; sleep 0.1; done
    xdotool key "$k"
    for m in "${mods[@]}"; do sleep 0.1; xdotool keyup "$m"; done
  done
}

type_text() { xdotool type --delay 60 -- "$1"; }

# Each line of Orca's log belongs to the step in which it began.
transcript() {
  LC_ALL=C awk -v steps="$DESKTOP/steps" '
    BEGIN { n = 0; while ((getline line < steps) > 0) { n++; at[n] = line + 0; sub(/^[0-9]+ /, "", line); name[n] = line } }
    { while (s < n && at[s + 1] <= pos) { s++; print "## " name[s] }
      pos += length($0) + 1 }
    /^.* - SPEECH OUTPUT: / { sub(/^.* - SPEECH OUTPUT: \047/, ""); sub(/\047( voice=[a-z]*)? ?\{.*\}$/, ""); print }
    END { while (s < n) { s++; print "## " name[s] } }' "$DESKTOP/orca.debug"
}
