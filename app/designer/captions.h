#pragma once

#include <QString>

#include "reports/template/kinds.h"

namespace tw::designer {

// The names the user sees for band kinds ("Данные 1 уровня").
QString bandKindTitle(reports::BandKind kind);

}  // namespace tw::designer
