#!/bin/sh
# The systemd user units as systemd itself reads them: any complaint fails, and every program a
# unit starts must be there.
# Usage: verify_units.sh UNIT_FOLDER [ROOT]   (ROOT: where the programs are, for an unpacked package)
set -eu
units=$1
under=${2:-}
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing"; exit 77; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
status=0
said=$(XDG_RUNTIME_DIR=$runtime systemd-analyze --user verify --man=no \
         "$units"/*.service "$units"/*.timer 2>&1) || status=1
if [ -n "$said" ]; then
  echo "$said"
  status=1
fi
for program in $(grep -ho '"/[^" ]*"' "$units"/*.service | tr -d '"' | sort -u); do
  [ -x "$under$program" ] || { echo "a unit starts $program, which is not there"; status=1; }
done
exit $status
