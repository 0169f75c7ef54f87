#!/usr/bin/env bash
# qmllint over the program's QML, failing on any warning beyond those accepted in the baseline. A
# warning is keyed by its file and message, not its line, so that edits above it do not move it.
# Usage: check_qmllint.sh QMLLINT IMPORT_DIR SOURCE_DIR BASELINE [--write]
set -euo pipefail
qmllint=$1 imports=$2 source=$3 baseline=$4

current=$(mktemp)
trap 'rm -f "$current"' EXIT
cd "$source"
# qmllint exits non-zero whenever it warns; the baseline decides.
mapfile -t files < <(find app -name '*.qml' | LC_ALL=C sort)
{ "$qmllint" -I "$imports" "${files[@]}" 2>&1 || true; } | grep '^Warning: ' \
    | sed -E 's/^Warning: ([^:]*\.qml)(:[0-9]+:[0-9]+)?: /\1: /' | LC_ALL=C sort | uniq -c \
    | sed -E 's/^ *([0-9]+) /\1\t/' > "$current"

total=$(awk -F'\t' '{ n += $1 } END { print n + 0 }' "$current")
if [[ ${5:-} == --write ]]; then
    cp "$current" "$baseline"
    echo "qmllint: $total warnings written to $baseline"
    exit 0
fi

echo "qmllint: $total warnings"
awk -F'\t' '
    NR == FNR { accepted[$2] = $1; next }
    $1 > accepted[$2] + 0 { printf "new: %s (%d, %d accepted)\n", $2, $1, accepted[$2] + 0; bad = 1 }
    END { exit bad }
' "$baseline" "$current" || {
    echo "qmllint: fix the warnings above, or accept them: $0 $* --write"
    exit 1
}
