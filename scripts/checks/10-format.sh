#!/usr/bin/env bash
# Every C++ file in the tree is as clang-format writes it (.clang-format at the root).
# To mend: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${files[@]}"
