#!/usr/bin/env bash
# The CUPS-PDF queue "QuilletTestPDF" that the CUPS printing test prints through.
#   cups-test-queue.sh start   starts a scheduler when none runs (root or sudo -n
#                              only: CI has no systemd) and adds the queue
#   cups-test-queue.sh stop    removes the queue and stops the scheduler start began
# Never fails the caller: without CUPS or rights it says why and the test skips.
set -u
queue=QuilletTestPDF
state="${TMPDIR:-/tmp}/quillet-cups-test-queue.pid"

say() { echo "cups-test-queue: $*"; }

rights() {
  if [ "$(id -u)" -eq 0 ]; then sudo=""; return 0; fi
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then sudo="sudo -n"; return 0; fi
  return 1
}

running() { lpstat -r 2>/dev/null | grep -q "is running"; }

start() {
  for tool in lpstat lpadmin lpinfo; do
    command -v "$tool" >/dev/null 2>&1 || { say "$tool is missing (package cups); the CUPS test will skip."; return 0; }
  done
  if ! rights; then say "no root rights and no sudo -n: the queue is not added; the CUPS test will skip."; return 0; fi
  if ! running; then
    cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
    [ -x "$cupsd" ] || { say "cupsd is missing; the CUPS test will skip."; return 0; }
    $sudo "$cupsd" -f >/dev/null 2>&1 &
    echo $! >"$state"
    for _ in $(seq 1 50); do running && break; sleep 0.2; done
    running || { say "cupsd did not start; the CUPS test will skip."; stop; return 0; }
    say "started cupsd (pid $(cat "$state"))."
  fi
  model=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF/ { print $1; exit }')
  [ -n "$model" ] || { say "no CUPS-PDF model (package printer-driver-cups-pdf); the CUPS test will skip."; return 0; }
  if $sudo lpadmin -p "$queue" -E -v cups-pdf:/ -m "$model" 2>/dev/null; then
    say "queue $queue ready ($model)."
  else
    say "lpadmin could not add $queue; the CUPS test will skip."
  fi
  return 0
}

stop() {
  if command -v lpadmin >/dev/null 2>&1 && running && rights; then
    lpstat -p "$queue" >/dev/null 2>&1 && $sudo lpadmin -x "$queue" 2>/dev/null
  fi
  if [ -f "$state" ]; then
    pid=$(cat "$state")
    rm -f "$state"
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      say "stopped cupsd (pid $pid)."
    fi
  fi
  return 0
}

case "${1:-start}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
