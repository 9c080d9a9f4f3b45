#pragma once

#include <QString>
#include <optional>

#include "link/session.h"

namespace tw::link {

// The register's code table as text: a fresh client, "чтение кодов из РРО", "Get запрос
// /cgi/tbl/PLU", GET "/cgi/tbl/PLU" and the answer through DecodeUtf8Text. A failed request gives
// the connection-failure report and nullopt. The client stays current for the caller to release.
std::optional<QString> requestPluTable(LinkSession& session);

// The code-table clear (`Button3Click`): POST "/cgi/tbl/PLU" of the form text "[]" with the method
// override " PUT" and the authorization callback; logs the answer, "ответ РРО:" and the answer
// again and shows "завершено", or gives the connection-failure report.
void Button3Click(LinkSession& session);

}  // namespace tw::link
