#!/usr/bin/env bash
# Fails when the layers lean the wrong way: app/core must hold no window and include
# none of the window folders, and platform/ must not include the program. The build
# proves the rest: app/core, platform/ui and the core tests link no Qt Widgets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
windows='start|shell|setup|play|masterdata|statistics|situations'
status=0

if grep -rnE "#include [\"<]($windows|forms)/|#include <(QtWidgets/)?(QDialog|QMainWindow|QWidget)>" app/core platform/ui tests/core; then
  echo "app/core, platform/ui and tests/core must not include a window folder, platform/forms or widget headers (lines above)." >&2
  status=1
fi
if grep -rnE "class [A-Za-z_]+ *(final *)?: *(public|protected|private) +(QWidget|QDialog|forms::Form)\b" app/core; then
  echo "app/core must not define windows (lines above)." >&2
  status=1
fi
if ls app/core/*.h app/core/*.cpp >/dev/null 2>&1; then
  echo "app/core keeps its code in sub-folders by subject, not at its top." >&2
  status=1
fi
for dir in app/core/*/; do
  sub=$(basename "$dir")
  if grep -rnE "^namespace (core::[a-z]+|$windows) \{" "$dir" | grep -v ":namespace core::$sub {"; then
    echo "code in app/core/$sub/ belongs in namespace core::$sub (lines above)." >&2
    status=1
  fi
done
if grep -rnE "#include [\"<](core|$windows)/" platform; then
  echo "platform/ must not include the program (lines above)." >&2
  status=1
fi
exit $status
