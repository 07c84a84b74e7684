#include "host/validate/checks/check.h"

#include <exception>

namespace quarn::host::validate {

const char* familyName(Family family) {
    switch (family) {
    case Family::Module:
        return "module";
    case Family::Instances:
        return "instances";
    case Family::Globals:
        return "globals";
    case Family::Persistence:
        return "persistence";
    case Family::Panels:
        return "panels";
    case Family::Nodes:
        return "nodes";
    case Family::Masters:
        return "masters";
    case Family::Faults:
        return "faults";
    }
    return "?";
}

const std::vector<Family>& allFamilies() {
    static const std::vector<Family> families = {
        Family::Module, Family::Instances, Family::Globals, Family::Persistence,
        Family::Panels, Family::Nodes,     Family::Masters, Family::Faults};
    return families;
}

Verdict runCheckHere(const Check& check, CheckRun& run) {
    try {
        check.run(run);
    } catch (const NotApplicable& reason) {
        if (!run.failed()) {
            ChildRecord::current().notApplicable(reason.what());
            return Verdict::NotApplicable;
        }
    } catch (const std::exception& error) {
        run.fail(std::string("the check stopped: ") + error.what());
    } catch (...) {
        run.fail("the check stopped on an exception that is not a standard one");
    }
    return run.failed() ? Verdict::Fail : Verdict::Pass;
}

const std::vector<Check>& allChecks() {
    static const std::vector<Check> checks = [] {
        std::vector<Check> all;
        for (auto part : {moduleChecks, instanceChecks, globalChecks, persistenceChecks,
                          panelChecks, nodeChecks, outputChecks, costChecks, masterChecks,
                          faultChecks, twinChecks, laneChecks}) {
            for (Check& check : part()) {
                all.push_back(check);
            }
        }
        return all;
    }();
    return checks;
}

const Check* findCheck(const std::string& id) {
    for (const Check& check : allChecks()) {
        if (id == check.id) {
            return &check;
        }
    }
    return nullptr;
}

} // namespace quarn::host::validate
