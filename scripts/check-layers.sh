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
project_dirs=" core store codetable link reports app tests bench fuzzing "

declare -A widget_header=()
for f in "$widgets_dir"/*; do widget_header[${f##*/}]=1; done
[ ${#widget_header[@]} -gt 0 ] || { echo "no QtWidgets headers in $widgets_dir"; exit 2; }
# QtWidgets still carries forwarding headers for classes that moved to QtGui (qaction.h, ...).
for f in "$widgets_dir"/../QtGui/*; do unset "widget_header[${f##*/}]"; done

include_re='^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
status=0
cd "$root" || exit 2
for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r line; do
    [[ $line =~ $include_re ]] || continue
    file=${BASH_REMATCH[1]}
    target=${BASH_REMATCH[2]}
    top=${target%%/*}
    # <QWidget>, <qwidget.h>, <QtWidgets/...> and <QtWidgets> itself.
    if [ "$top" = QtWidgets ] || { [[ $target != */* ]] && [ -n "${widget_header[$target]:-}" ]; }; then
      echo "$file: includes QtWidgets header <$target>"
      status=1
    elif [[ $target == */* && $project_dirs == *" $top "* && " ${allowed[$layer]} " != *" $top "* ]]; then
      echo "$file: includes $target from a layer above $layer/"
      status=1
    fi
  done < <(grep -rEH --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.cc' \
             '^[[:space:]]*#[[:space:]]*include' "$layer")
  if grep -rl --include=CMakeLists.txt -e 'Qt6::Widgets' -e 'Qt::Widgets' "$layer"; then
    echo "these build files in $layer/ link QtWidgets"
    status=1
  fi
done
exit $status
