#pragma once

#include <QString>
#include <functional>

#include "link/session.h"

namespace tw {
class CodeGridModel;
}

namespace tw::link {

// The code-table write (`ЗаписатьClick`): reads the register's codes and its table description,
// then sends the grid's code table 100 rows a batch, new codes in a plain POST and codes the
// register holds in a POST with the override " PATCH", each POST repeated once after 1000 ms when
// it fails; ends with the summary box, or with the connection-failure report when a GET or a
// repeat fails. `setLabel2` shows the number of the last grid row taken.
void ЗаписатьClick(LinkSession& session, const CodeGridModel& grid,
                   const std::function<void(const QString& text)>& setLabel2);

}  // namespace tw::link
