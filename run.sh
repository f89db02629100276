#!/usr/bin/env bash
# Installs what is missing, builds what it runs (./test.sh builds the rest: tests, benchmarks and
# the fuzz target), and starts the programmer. Without a SocketCAN interface that is up, it first
# brings up a simulated line: the device simulator on a virtual CAN bus, playing the devices of
# the sample catalogue, so the program can be tried without hardware.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# The program with its adapter and reader libraries, and the simulator of the simulated line.
scripts/build.sh tornel tornel-devsim
cd build/bin

# A key-code reader library replaces the CAN line as the source of card codes: it goes into the
# DLL folder only while KEYDLL_DEVICE names a reader ("path[,baud]").
if [ -n "${KEYDLL_DEVICE:-}" ]; then
  cp keydll/libKeyDLL.so DLL/
  echo "Card codes come from the reader at ${KEYDLL_DEVICE}"
else
  rm -f DLL/libKeyDLL.so
fi

socketcan_up() {
  for type_file in /sys/class/net/*/type; do
    [ -e "$type_file" ] || continue
    local interface_dir
    interface_dir=$(dirname "$type_file")
    # 280 is the link type of CAN interfaces.
    if [ "$(cat "$type_file")" = 280 ] && grep -qE 'up|unknown' "$interface_dir/operstate"; then
      return 0
    fi
  done
  return 1
}

simulator_pid=""
work_dir=$(mktemp -d)
cleanup() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null || true
  rm -rf "$work_dir"
}
trap cleanup EXIT

# Qt keeps its runtime files in a private folder the login session names; a shell without one
# (su, ssh, a container) gets one for this run rather than Qt's warning and its shared fallback.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work_dir/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi

if [ -z "${USBCAN_BUS:-}" ] && ! socketcan_up; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' 2>/dev/null || echo 35468)
  export USBCAN_BUS="virtualcan:tcp://127.0.0.1:${port}/can0"
  export QT_LOGGING_RULES="qt.canbus*=false"
  echo "No CAN interface is up: starting a simulated line on ${USBCAN_BUS}"
  # The simulator runs until its input closes: this script holds it open while the program runs.
  mkfifo "$work_dir/input"
  ./tornel-devsim --port "$port" --catalogue devices.xml --play-all <"$work_dir/input" >"$work_dir/simulator.log" 2>&1 &
  simulator_pid=$!
  exec {simulator_input}>"$work_dir/input"
  for _ in $(seq 100); do
    grep -qx ready "$work_dir/simulator.log" && break
    sleep 0.1
  done
  echo "Simulator commands go to ${work_dir}/input, e.g. a card held to the reader of the device at address 3:"
  echo "  echo 'card 3 0A0B0C0D0E0F' > ${work_dir}/input"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the programmer under a virtual X server (xvfb-run), where nobody can see"
  echo "its windows. Press Ctrl+C to stop it."
  xvfb-run -a ./tornel
else
  ./tornel
fi
