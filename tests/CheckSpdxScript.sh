#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence-line script on a small planted tree: the check finds exactly the files without the line (the
# fixture folder is left out), adding is idempotent, keeps a #! line first and leaves fixtures alone. The
# script runs from inside the tree, as in the project, so it edits itself while it runs.
#   bash CheckSpdxScript.sh SCRIPT PLANTED_TREE WORK_DIR
set -euo pipefail
script=$1 planted=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp -r "$planted"/. "$work"/
cp "$script" "$work/scripts/add-spdx.sh"
script="$work/scripts/add-spdx.sh"

out=$(bash "$script" --check "$work" || true)
echo "$out" | grep -qx 'files without a licence line: 3' || { echo "check found: $out"; exit 1; }
if bash "$script" --check "$work" >/dev/null; then echo "check passed a tree with missing lines"; exit 1; fi

bash "$script" "$work" || { echo "adding failed"; exit 1; }
bash "$script" "$work" || { echo "adding again failed"; exit 1; }
bash "$script" --check "$work" >/dev/null || { echo "lines still missing after adding"; exit 1; }
[ "$(grep -c SPDX "$work/app/Missing.cpp")" = 1 ] || { echo "added twice"; exit 1; }
[ "$(head -n 1 "$work/app/Missing.cpp")" = '// SPDX-License-Identifier: GPL-3.0-or-later' ] || exit 1
[ "$(sed -n 2p "$work/app/Missing.cpp")" = '#include "app/Good.h"' ] || { echo "content shifted"; exit 1; }
[ "$(head -n 1 "$work/CMakeLists.txt")" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] || exit 1
[ "$(head -n 1 "$work/scripts/bare.sh")" = '#!/usr/bin/env bash' ] || { echo "#! line moved"; exit 1; }
[ "$(sed -n 2p "$work/scripts/bare.sh")" = '# SPDX-License-Identifier: GPL-3.0-or-later' ] || exit 1
[ -x "$work/scripts/bare.sh" ] || [ ! -x "$planted/scripts/bare.sh" ] || { echo "mode lost"; exit 1; }
cmp -s "$planted/tests/data/Fixture.cpp" "$work/tests/data/Fixture.cpp" || { echo "fixture changed"; exit 1; }
echo "licence-line script: ok"
