// The routes of docs/studio.md's table on a studio session: each reads its request (the
// captures of the path, the query, a JSON body), asks the session and answers its JSON.
// Refusals are thrown as the session throws them; the server turns them into 4xx answers.
#pragma once

#include "host/sessions/studio_session.h"
#include "host/studio/router.h"

namespace quarn::host::studio {

Router studioRoutes(StudioSession& session);

} // namespace quarn::host::studio
