// The child's command line, both sides: what the parent writes the child reads back as the
// same task, the words a person types to run a check by hand are read as docs/validate.md says,
// and words that make no task are refused with what is wrong.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/validate/child/child_command_line.h"

namespace quarn::test {
namespace {

namespace validate = host::validate;

void expectSameTask(const validate::ChildTask& read, const validate::ChildTask& written) {
    EXPECT_EQ(read.module, written.module);
    EXPECT_EQ(read.check, written.check);
    EXPECT_EQ(read.server.name, written.server.name);
    EXPECT_EQ(read.server.classes, written.server.classes);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.level, written.level);
    EXPECT_DOUBLE_EQ(read.budgets.evaluationSeconds, written.budgets.evaluationSeconds);
    EXPECT_DOUBLE_EQ(read.budgets.startupSeconds, written.budgets.startupSeconds);
    EXPECT_DOUBLE_EQ(read.budgets.leakBytesPerInstance, written.budgets.leakBytesPerInstance);
    EXPECT_EQ(read.scratch, written.scratch);
}

TEST(ChildCommandLine, TheChildReadsTheTaskTheParentWrote) {
    validate::ChildTask listing;
    listing.module = "/modules/with space/Odd.so";

    validate::ChildTask check;
    check.module = "QuarnTools-windows.so";
    check.check = "nodes.threads";
    // A server's name is the module's: commas and spaces are its own.
    check.server = {"Odd, Name", {"NodeHandler", "NodeInterface"}};
    check.seed = 18446744073709551615u;
    check.level = 10;
    check.budgets = {0.0001234567, 2.5, 12345.0};

    validate::ChildTask moduleWide = check;
    moduleWide.check = "module.lane";
    moduleWide.server = {};

    for (const validate::ChildTask& task : {listing, check, moduleWide}) {
        std::vector<std::string> words = validate::childWords(task);
        EXPECT_TRUE(validate::asksForChild(words));
        // The parent's scratch folder comes last (runCheckChild).
        words.insert(words.end(), {"--scratch", "/tmp/quarn-check-1"});
        validate::ChildTask expected = task;
        expected.scratch = "/tmp/quarn-check-1";
        SCOPED_TRACE(task.module + " " + task.check);
        expectSameTask(validate::readChildWords(words), expected);
    }
}

TEST(ChildCommandLine, ACheckRunByHandTakesTheDefaults) {
    const validate::ChildTask task = validate::readChildWords(
        {"QuarnTools-windows.so", "--child", "nodes.threads", "--server", "QuarnCache", "--classes",
         "NodeHandler,NodeInterface", "--seed=812", "--level", "5"});
    validate::ChildTask expected;
    expected.module = "QuarnTools-windows.so";
    expected.check = "nodes.threads";
    expected.server = {"QuarnCache", {"NodeHandler", "NodeInterface"}};
    expected.seed = 812;
    expected.level = 5;
    expectSameTask(task, expected);
    EXPECT_FALSE(validate::asksForChild(
        {"QuarnTools-windows.so", "--level", "5", "--only", "nodes.*", "--server", "QuarnCache"}));
}

struct Refused {
    const char* name;
    std::vector<std::string> words;
    std::string says;
};

void PrintTo(const Refused& value, std::ostream* out) {
    *out << value.name;
}

class RefusedChildWords : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedChildWords, SayWhatIsWrong) {
    const Refused& refused = GetParam();
    try {
        validate::readChildWords(refused.words);
        FAIL() << "read as a task";
    } catch (const validate::ChildWordsError& error) {
        EXPECT_EQ(std::string(error.what()), refused.says);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, RefusedChildWords,
    ::testing::Values(
        Refused{"LevelOutOfRange",
                {"m.so", "--child", "nodes.evaluate", "--level", "11"},
                "--level '11' is not a level from 1 to 10"},
        Refused{"NegativeSeed",
                {"m.so", "--child", "nodes.evaluate", "--seed", "-1"},
                "--seed '-1' is not a whole number"},
        Refused{"BudgetNotANumber",
                {"m.so", "--child", "nodes.evaluate", "--budget-leak", "lots"},
                "--budget-leak 'lots' is not a number of 0 or more"},
        Refused{"NegativeBudget",
                {"m.so", "--child", "nodes.evaluate", "--budget-evaluation", "-1"},
                "--budget-evaluation '-1' is not a number of 0 or more"},
        Refused{"MissingValue", {"m.so", "--child"}, "--child needs a value"},
        Refused{"EmptyCheck", {"m.so", "--child="}, "--child needs the name of a check"},
        Refused{"UserOption",
                {"m.so", "--child", "nodes.evaluate", "--jobs", "2"},
                "a child takes no option '--jobs'"},
        Refused{"NoModule", {"--child", "nodes.evaluate"}, "a child needs the module file"},
        Refused{"TwoModules",
                {"a.so", "b.so", "--child", "nodes.evaluate"},
                "a child checks one module; 'b.so' is a second"},
        Refused{"TwoTasks",
                {"m.so", "--child-list", "--child", "nodes.evaluate"},
                "--child-list and --child ask for two tasks; give one"}),
    [](const ::testing::TestParamInfo<Refused>& each) { return std::string(each.param.name); });

} // namespace
} // namespace quarn::test
