#include "tools/quarnhost/validate_report.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "host/io/whole_file.h"
#include "tools/quarnhost/failure_output.h"
#include "tools/quarnhost/table_printer.h"

namespace quarn::tool {

namespace validate = host::validate;

namespace {

std::string serverLabel(const validate::Result& result) {
    return result.server.empty() ? "(module)" : result.server;
}

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            // XML 1.0 has no place for other control characters.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
                escaped += '?';
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

// The text of a module's findings as a tool keeps it: valid UTF-8 only.
std::string cleanText(const std::string& text) {
    std::string clean;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        clean += byte < 0x80 ? c : '?';
    }
    return clean;
}

// A table of what the children measured for one module, printed when anything is in it: rows
// adds a result's rows and answers how many.
template <class Rows>
void printMeasured(std::ostream& out, const std::string& module,
                   const std::vector<validate::Result>& results, std::vector<std::string> headings,
                   Rows rows) {
    TablePrinter table(std::move(headings));
    std::size_t added = 0;
    for (const validate::Result& result : results) {
        if (result.module == module) {
            added += rows(result, table);
        }
    }
    if (added > 0) {
        table.print(out);
    }
}

} // namespace

void printFailures(std::ostream& out, const std::vector<validate::Result>& results,
                   const validate::Options& options) {
    for (const validate::Result& result : results) {
        if (result.status == validate::Status::Warn) {
            out << "WARN  " << (result.check != nullptr ? result.check->id : "?") << "  "
                << serverLabel(result) << "  seed " << result.seed << "  (" << result.module
                << ")\n";
            for (const std::string& warning : result.warnings) {
                out << "      " << warning << "\n";
            }
            continue;
        }
        if (result.status != validate::Status::Fail) {
            continue;
        }
        out << "FAIL  " << (result.check != nullptr ? result.check->id : "?") << "  "
            << serverLabel(result) << "  seed " << result.seed << "  (" << result.module << ")\n";
        for (const std::string& finding : result.findings) {
            out << "      " << finding << "\n";
        }
        if (!result.detail.empty()) {
            std::string detail = result.detail;
            std::size_t start = 0;
            while (start < detail.size()) {
                const std::size_t end = detail.find('\n', start);
                out << "      "
                    << detail.substr(start,
                                     end == std::string::npos ? std::string::npos : end - start)
                    << "\n";
                if (end == std::string::npos) {
                    break;
                }
                start = end + 1;
            }
        }
        out << "      replay: " << validate::replayCommand(result, options) << "\n";
    }
}

void printCheckList(std::ostream& out, bool json) {
    if (json) {
        nlohmann::json list = nlohmann::json::array();
        for (const validate::Check& check : validate::allChecks()) {
            list.push_back({{"check", check.id},
                            {"family", validate::familyName(check.family)},
                            {"level", check.level},
                            {"proves", check.proves}});
        }
        out << list.dump(2) << "\n";
        return;
    }
    TablePrinter table({"level", "check", "what passing proves"});
    for (const validate::Check& check : validate::allChecks()) {
        table.add({std::to_string(check.level), check.id, check.proves});
    }
    table.print(out);
}

void printTable(std::ostream& out, const std::vector<validate::ModulePlan>& plans,
                const std::vector<validate::Result>& results) {
    std::vector<std::string> headings = {"server"};
    for (const validate::Family family : validate::allFamilies()) {
        headings.emplace_back(validate::familyName(family));
    }
    for (const validate::ModulePlan& plan : plans) {
        if (plan.refusal) {
            continue;
        }
        out << plan.path << "\n";
        // Rows in the order of the table, each cell the worst verdict of its family.
        std::vector<std::string> rows = {""};
        for (const validate::ServerClasses& server : plan.servers) {
            rows.push_back(server.name);
        }
        struct Cell {
            int passed = 0;
            int warned = 0;
            int failed = 0;
        };
        std::map<std::pair<std::string, int>, Cell> cells;
        std::map<std::string, bool> seen;
        for (const validate::Result& result : results) {
            if (result.module != plan.path || result.check == nullptr) {
                continue;
            }
            seen[result.server] = true;
            auto& cell = cells[{result.server, static_cast<int>(result.check->family)}];
            if (result.status == validate::Status::Pass) {
                ++cell.passed;
            } else if (result.status == validate::Status::Warn) {
                ++cell.warned;
            } else if (result.status == validate::Status::Fail) {
                ++cell.failed;
            }
        }
        TablePrinter table(headings);
        for (const std::string& row : rows) {
            if (seen.count(row) == 0) {
                continue;
            }
            std::vector<std::string> line = {row.empty() ? "(module)" : row};
            for (const validate::Family family : validate::allFamilies()) {
                const auto found = cells.find({row, static_cast<int>(family)});
                if (found == cells.end() ||
                    (found->second.passed == 0 && found->second.warned == 0 &&
                     found->second.failed == 0)) {
                    line.emplace_back("n/a");
                } else if (found->second.failed > 0) {
                    line.emplace_back("FAIL");
                } else if (found->second.warned > 0) {
                    line.emplace_back("warn");
                } else {
                    line.emplace_back("pass");
                }
            }
            table.add(line);
        }
        table.print(out);
        // What the children measured, in the order of the table: times, then other figures.
        printMeasured(out, plan.path, results, {"server", "cost", "ms"},
                      [](const validate::Result& result, TablePrinter& measured) {
                          for (const validate::Cost& cost : result.costs) {
                              char millis[40];
                              std::snprintf(millis, sizeof millis, "%.3f", cost.seconds * 1e3);
                              measured.add({serverLabel(result), cost.what, millis});
                          }
                          return result.costs.size();
                      });
        printMeasured(out, plan.path, results, {"server", "figure", "value"},
                      [](const validate::Result& result, TablePrinter& measured) {
                          for (const validate::Figure& figure : result.figures) {
                              char value[64];
                              std::snprintf(value, sizeof value, "%.0f %s", figure.value,
                                            figure.unit.c_str());
                              measured.add({serverLabel(result), figure.what, value});
                          }
                          return result.figures.size();
                      });
    }
}

void printJson(std::ostream& out, const validate::Options& options,
               const std::vector<validate::Result>& results) {
    nlohmann::json all;
    all["seed"] = options.seed;
    all["level"] = options.level;
    all["repeat"] = options.repeat;
    nlohmann::json list = nlohmann::json::array();
    for (const validate::Result& result : results) {
        nlohmann::json entry;
        entry["module"] = cleanText(result.module);
        entry["server"] = cleanText(serverLabel(result));
        entry["check"] = result.check != nullptr ? result.check->id : "";
        entry["family"] = result.check != nullptr ? validate::familyName(result.check->family) : "";
        entry["level"] = result.check != nullptr ? result.check->level : 1;
        entry["seed"] = result.seed;
        entry["status"] = validate::statusName(result.status);
        std::string message;
        for (const std::string& finding : result.findings) {
            message += (message.empty() ? "" : "\n") + finding;
        }
        entry["message"] = cleanText(message);
        nlohmann::json warnings = nlohmann::json::array();
        for (const std::string& warning : result.warnings) {
            warnings.push_back(cleanText(warning));
        }
        entry["warnings"] = warnings;
        entry["detail"] = cleanText(result.detail);
        entry["seconds"] = result.seconds;
        nlohmann::json costs = nlohmann::json::array();
        for (const validate::Cost& cost : result.costs) {
            costs.push_back({{"what", cleanText(cost.what)}, {"seconds", cost.seconds}});
        }
        entry["costs"] = costs;
        nlohmann::json figures = nlohmann::json::array();
        for (const validate::Figure& figure : result.figures) {
            figures.push_back({{"what", cleanText(figure.what)},
                               {"value", figure.value},
                               {"unit", cleanText(figure.unit)}});
        }
        entry["figures"] = figures;
        if (result.status == validate::Status::Fail) {
            entry["replay"] = cleanText(validate::replayCommand(result, options));
        }
        list.push_back(entry);
    }
    all["results"] = list;
    out << all.dump(2) << "\n";
    noteJsonPrinted();
}

void writeJUnit(const std::string& path, const validate::Options& options,
                const std::vector<validate::Result>& results) {
    // Made whole in memory: a CI reading the report never sees it cut short.
    std::ostringstream file;
    // One suite per module, one case per check and server.
    std::map<std::string, std::vector<const validate::Result*>> byModule;
    for (const validate::Result& result : results) {
        byModule[result.module].push_back(&result);
    }
    file
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"quarnhost validate\">\n";
    for (const auto& [module, entries] : byModule) {
        int failures = 0;
        int skipped = 0;
        double seconds = 0.0;
        for (const validate::Result* result : entries) {
            failures += result->status == validate::Status::Fail ? 1 : 0;
            skipped += result->status == validate::Status::NotApplicable ? 1 : 0;
            seconds += result->seconds;
        }
        file << "  <testsuite name=\"" << xmlEscaped(cleanText(module)) << "\" tests=\""
             << entries.size() << "\" failures=\"" << failures << "\" skipped=\"" << skipped
             << "\" time=\"" << seconds << "\">\n";
        for (const validate::Result* result : entries) {
            file << "    <testcase classname=\"" << xmlEscaped(cleanText(serverLabel(*result)))
                 << "\" name=\"" << (result->check != nullptr ? result->check->id : "") << " (seed "
                 << result->seed << ")\" time=\"" << result->seconds << "\"";
            if (result->status == validate::Status::Pass) {
                file << "/>\n";
                continue;
            }
            if (result->status == validate::Status::Warn) {
                // JUnit knows no warnings: a passing case that says them.
                std::string body;
                for (const std::string& warning : result->warnings) {
                    body += "warning: " + warning + "\n";
                }
                file << ">\n      <system-out>" << xmlEscaped(cleanText(body))
                     << "</system-out>\n    </testcase>\n";
                continue;
            }
            file << ">\n";
            if (result->status == validate::Status::NotApplicable) {
                file << "      <skipped message=\"" << xmlEscaped(cleanText(result->detail))
                     << "\"/>\n";
            } else {
                std::string message =
                    result->findings.empty() ? "failed" : result->findings.front();
                std::string body;
                for (const std::string& finding : result->findings) {
                    body += finding + "\n";
                }
                body += result->detail + "\nreplay: " + validate::replayCommand(*result, options) +
                        "\n";
                file << "      <failure message=\"" << xmlEscaped(cleanText(message)) << "\">"
                     << xmlEscaped(cleanText(body)) << "</failure>\n";
            }
            file << "    </testcase>\n";
        }
        file << "  </testsuite>\n";
    }
    file << "</testsuites>\n";
    host::io::writeWholeFile(path, file.str());
}

} // namespace quarn::tool
