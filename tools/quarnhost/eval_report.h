// What quarnhost eval prints of a node's evaluation: each output's value and, when traced, the
// inputs the node asked for; as text or as one JSON object.
#pragma once

#include <vector>

#include "host/sessions/eval_session.h"

namespace quarn::tool {

void printEvaluation(const std::vector<host::EvalResult>& results, const host::EvalSession& session,
                     const host::Host& host, bool trace);
void printEvaluationJson(const std::vector<host::EvalResult>& results,
                         const host::EvalSession& session, const host::Host& host, bool trace);

} // namespace quarn::tool
