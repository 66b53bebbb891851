#!/bin/sh
# Starts and stops the Wine prefix the Windows unit tests run in (CTest's set-up and clean-up of
# the fixture wine_prefix):
#     wine_prefix.sh start|stop PREFIX WINE WINESERVER
# Only this prefix's server is ever stopped; Wine sessions of the user or of other tests, in other
# prefixes, are left alone.
set -eu
action=$1
export WINEPREFIX="$2"
wine=$3
server=$4
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= WAYLAND_DISPLAY=

case "$action" in
start)
  mkdir -p "$WINEPREFIX"
  # Kept alive between the test programs (each would start it afresh otherwise), and for a while
  # after the last one in case the clean-up never comes, as when the run is interrupted. A server
  # still running for this prefix refuses to start another, and is used as it is.
  # The server and the services wineboot starts outlive this script: they must not hold on to
  # CTest's output pipe, or CTest would wait for them to end.
  "$server" -p60 </dev/null >/dev/null 2>&1 || true
  # Creates the prefix on the first run, checks it on later ones.
  "$wine" wineboot.exe --init </dev/null >"$WINEPREFIX/wineboot.log" 2>&1
  # Ready when the registry is on disk and a program can read the user's part of it.
  deadline=$(($(date +%s) + 180))
  until [ -s "$WINEPREFIX/system.reg" ] && [ -s "$WINEPREFIX/user.reg" ] &&
      "$wine" reg.exe query 'HKCU\Software' >/dev/null 2>&1; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "wine_prefix.sh: the Wine prefix $WINEPREFIX did not become ready" >&2
      exit 1
    fi
    sleep 0.2
  done
  ;;
stop)
  "$server" -k </dev/null >/dev/null 2>&1 || true
  # Waits for it to be gone, so that the next run starts on a settled prefix.
  "$server" -w </dev/null >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: wine_prefix.sh start|stop PREFIX WINE WINESERVER" >&2
  exit 2
  ;;
esac
