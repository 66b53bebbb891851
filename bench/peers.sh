#!/usr/bin/env bash
# Measures Quorvel beside conky, GKrellM and xosview on a private Xvfb display with openbox and
# prints one table (start-up, CPU per refresh, X server CPU, RSS/PSS, wake-ups, X requests) with
# the ratios to each peer and the X floor. Takes several minutes; see bench/peers.py --help for the options.
#   bench/peers.sh [--quorvel build-bench/quorvel] [--only Quorvel,xosview] [--json figures.json]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(conky gkrellm xosview xtrace xvfb openbox x11-utils python3 gcc libx11-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The measurements need these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

exec python3 "$here/peers.py" "$@"
