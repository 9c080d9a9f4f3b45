#pragma once

#include <QString>

#include "link/session.h"

namespace tw::link {

// The register's receipt header: every header line of "/cgi/tbl/Hdr", each followed by CR LF,
// logged as one entry. A failed request is not reported here: its error reaches the caller.
QString readHeaderText(LinkSession& session);

// Registers this computer with the register ("/cgi/proc/register"), or cancels that
// ("/cgi/proc/register?clear"), then shows the register's list of allowed client addresses in a
// box. A failed first request gives the connection-failure report; a failed list request reaches
// the caller.
void registerComputer(LinkSession& session, bool cancel);

}  // namespace tw::link
