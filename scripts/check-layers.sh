#!/usr/bin/env bash
# Fails when a file below the window includes from a layer above it or any QtWidgets header, or
# when such a folder's build links QtWidgets.
# Usage: check-layers.sh <source root> <QtWidgets include folder>
set -uo pipefail
root=$1
widgets_dir=$2

# A folder may include from these folders only (its own among them). Bottom up.
declare -A allowed=(
  [core]="core"
  [store]="core store"
  [codetable]="core codetable"
  [link]="core store codetable link"
  [reports]="core store reports"
)
project_dirs="core store codetable link reports app tests bench fuzzing"

declare -A widget_header=()
for f in "$widgets_dir"/*; do widget_header[$(basename "$f")]=1; done
# QtWidgets still carries forwarding headers for classes that moved to QtGui (qaction.h, ...).
for f in "$widgets_dir"/../QtGui/*; do unset "widget_header[$(basename "$f")]"; done
[ ${#widget_header[@]} -gt 0 ] || { echo "no QtWidgets headers in $widgets_dir"; exit 2; }

status=0
for layer in "${!allowed[@]}"; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r -d '' file; do
    rel=${file#"$root/"}
    while IFS= read -r line; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
      top=${target%%/*}
      base=${target##*/}
      # <QWidget>, <qwidget.h>, <QtWidgets/...> and <QtWidgets> itself.
      if [ "$top" = QtWidgets ] || { [[ $target != */* ]] && [ -n "${widget_header[$base]:-}" ]; }; then
        echo "$rel: includes QtWidgets header <$target>"
        status=1
        continue
      fi
      if [[ $target == */* ]] && [[ " $project_dirs " == *" $top "* ]] && [[ " ${allowed[$layer]} " != *" $top "* ]]; then
        echo "$rel: includes $target from a layer above $layer/"
        status=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
  done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.cc' \) -print0)
  while IFS= read -r -d '' cmake; do
    if grep -q 'Qt6::Widgets\|Qt::Widgets' "$cmake"; then
      echo "${cmake#"$root/"}: links QtWidgets"
      status=1
    fi
  done < <(find "$root/$layer" -name CMakeLists.txt -print0)
done
exit $status
