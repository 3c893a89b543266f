#!/usr/bin/env bash
# Fails on a C++ file of the project that is not as .clang-format has it,
# naming the file and the lines. clang-format 14 (Debian bookworm's) is
# the one the style is kept with: another version may place a few lines
# otherwise, so it is asked for by name.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
format=${KIVORA_CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" >/dev/null; then
    echo "$format is missing: scripts/install-deps.sh test installs it" >&2
    exit 1
fi
mapfile -t files < <(find app bench device dialog fuzz i18n tests tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
"$format" --dry-run --Werror "${files[@]}"
echo "${#files[@]} files as .clang-format has them"
