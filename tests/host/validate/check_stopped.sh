#!/bin/sh
# quarnhost validate stopped by a signal while a check hangs: the validator ends as the signal
# ends a process, and leaves no child running and no scratch folder behind.
#   check_stopped.sh QUARNHOST MODULE SIGNAL WORK
set -u
quarnhost=$1
signal=$3
work=$4
rm -rf "$work"
mkdir -p "$work/tmp"
# A copy of its own, so that only this run's children have its path in their command line.
module="$work/module.so"
cp "$2" "$module"
TMPDIR="$work/tmp" "$quarnhost" validate "$module" --level 1 --only nodes.evaluate --jobs 2 \
    --timeout 120 >"$work/output" 2>&1 &
validator=$!
# Until a check's child has its scratch folder, and a moment for it to reach the hang.
tries=0
until [ -n "$(ls "$work/tmp")" ] && pgrep -f -- "$module --child" >/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
        echo "no check started within 30 s"; cat "$work/output"; kill -KILL "$validator"; exit 1
    fi
    sleep 0.1
done
sleep 1
kill "-$signal" "$validator"
wait "$validator"
code=$?
case "$signal" in
HUP) number=1 ;;
INT) number=2 ;;
TERM) number=15 ;;
*) echo "no number known for SIG$signal"; exit 1 ;;
esac
expected=$((128 + number))
sleep 0.5
status=0
if [ "$code" -ne "$expected" ]; then
    echo "the validator ended with $code, expected $expected (killed by SIG$signal)"
    status=1
fi
if pgrep -f -- "$module" >/dev/null; then
    echo "children still run:"; pgrep -a -f -- "$module"
    pkill -KILL -f -- "$module"
    status=1
fi
if [ -n "$(ls "$work/tmp")" ]; then
    echo "left in the temporary folder:"; ls "$work/tmp"
    status=1
fi
[ "$status" -eq 0 ] || cat "$work/output"
rm -rf "$work"
exit "$status"
