#!/usr/bin/env bash
# Each stray include, alone in a small tree, must make the layer check fail; a clean tree passes.
set -uo pipefail
check=$1
widgets_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_case() {  # <expect: pass|fail> <file> <line>
  rm -rf "$work/tree"
  mkdir -p "$work/tree/$(dirname "$2")"
  printf '%s\n' "$3" >"$work/tree/$2"
  if "$check" "$work/tree" "$widgets_dir" >/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "expected $1, got $got: $2: $3"
    exit 1
  fi
}

run_case pass core/a.cpp '#include "core/error.h"'
run_case pass link/a.cpp '#include "codetable/codegridmodel.h"'
run_case pass store/a.cpp '#include <QString>'
run_case pass reports/a.cpp '#include <QPainter>'
run_case pass reports/a.cpp '#include <qundostack.h>'
run_case fail core/a.cpp '#include "app/form1.h"'
run_case fail store/a.h '#include "link/session.h"'
run_case fail codetable/a.cpp '#include "store/query.h"'
run_case fail link/a.cpp '#include "app/grid/codegridview.h"'
run_case fail reports/a.cpp '#include "link/session.h"'
run_case fail store/a.cpp '#include <QWidget>'
run_case fail link/a.cpp '#  include <QtWidgets/QMessageBox>'
run_case fail codetable/a.cpp '#include <QtWidgets>'
run_case fail core/CMakeLists.txt 'target_link_libraries(x PUBLIC Qt6::Widgets)'
echo "every stray include caught"
