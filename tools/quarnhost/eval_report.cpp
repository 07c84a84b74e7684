#include "tools/quarnhost/eval_report.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "host/io/value_text.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/messages.h"

namespace quarn::tool {

void printEvaluation(const std::vector<host::EvalResult>& results, const host::EvalSession& session,
                     const host::Host& host, bool trace) {
    for (const host::EvalResult& result : results) {
        std::cout << result.output << " =";
        if (!result.numbers) {
            std::cout << " (no value)";
        } else {
            for (double number : *result.numbers) {
                std::cout << ' ' << host::io::formatDouble(number);
            }
        }
        std::cout << '\n';
    }
    if (trace) {
        std::cout << "calls:";
        for (const std::string& call : session.calls()) {
            std::cout << ' ' << call;
        }
        std::cout << "\ncounts:";
        const char* separator = " ";
        for (const auto& [name, count] : session.callCounts()) {
            std::cout << separator << name << '=' << count;
            separator = ", ";
        }
        std::cout << '\n';
    }
    printMessages(host, std::cerr);
}

void printEvaluationJson(const std::vector<host::EvalResult>& results,
                         const host::EvalSession& session, const host::Host& host, bool trace) {
    nlohmann::ordered_json outputs = nlohmann::ordered_json::object();
    for (const host::EvalResult& result : results) {
        // JSON has no NaN or infinity: such a number shows as null.
        outputs[result.output] = result.numbers ? nlohmann::ordered_json(*result.numbers) : nullptr;
    }
    nlohmann::ordered_json document{{"outputs", outputs}, {"messages", messagesJson(host)}};
    if (trace) {
        document["calls"] = session.calls();
        nlohmann::ordered_json counts = nlohmann::ordered_json::object();
        for (const auto& [name, count] : session.callCounts()) {
            counts[name] = count;
        }
        document["counts"] = counts;
    }
    printJson(document);
}

} // namespace quarn::tool
