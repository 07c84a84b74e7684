// A check's record as its child writes it and its parent reads it back: every kind of line
// survives the trip, and a line the child never writes is refused with its number and why, and
// fails the check however its verdict reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/validate/child/child_record.h"
#include "host/validate/verdicts.h"

namespace quarn::test {
namespace {

namespace validate = host::validate;

TEST(ChildRecord, EveryLineComesBackAsWritten) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "quarn-child-record-test";
    {
        validate::ChildRecord record;
        ASSERT_TRUE(record.open(path.string()));
        record.step("load the module");
        record.finding("output 'Colour'\nwith\ttabs");
        record.warning("prints on standard error");
        record.cost("evaluation of 'Colour'", 0.000123456789);
        record.figure("memory left in use", 1536, "bytes");
        record.server("NodeHandler", "Odd, Name");
        record.notApplicable("no panel");
        record.step("unload");
        record.verdict(validate::Verdict::Fail);
    }
    const validate::RecordRead read = validate::readRecord(path.string());
    std::filesystem::remove(path);

    EXPECT_TRUE(read.malformed.empty());
    ASSERT_TRUE(read.verdict.has_value());
    EXPECT_EQ(*read.verdict, validate::Verdict::Fail);
    EXPECT_EQ(read.stepCount, 2u);
    EXPECT_EQ(read.lastStep, "unload");
    // A text the module handed may hold line ends and tabs: the record keeps it on one line.
    EXPECT_EQ(read.findings, std::vector<std::string>{"output 'Colour' with tabs"});
    EXPECT_EQ(read.warnings, std::vector<std::string>{"prints on standard error"});
    ASSERT_EQ(read.costs.size(), 1u);
    EXPECT_EQ(read.costs[0].what, "evaluation of 'Colour'");
    EXPECT_DOUBLE_EQ(read.costs[0].seconds, 0.000123456789);
    ASSERT_EQ(read.figures.size(), 1u);
    EXPECT_EQ(read.figures[0].what, "memory left in use");
    EXPECT_EQ(read.figures[0].unit, "bytes");
    EXPECT_EQ(read.figures[0].value, 1536.0);
    ASSERT_EQ(read.servers.size(), 1u);
    EXPECT_EQ(read.servers[0].first, "NodeHandler");
    EXPECT_EQ(read.servers[0].second, "Odd, Name");
    EXPECT_EQ(read.notApplicable, "no panel");
}

struct Malformed {
    const char* name;
    std::string text;
    // In the refusal: the line's number and what is wrong with it.
    std::string says;
};

void PrintTo(const Malformed& value, std::ostream* out) {
    *out << value.name;
}

class MalformedRecord : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedRecord, IsRefusedByLineAndFailsTheCheck) {
    const Malformed& malformed = GetParam();
    const validate::RecordRead read = validate::readRecordText(malformed.text);
    ASSERT_EQ(read.malformed.size(), 1u) << malformed.text;
    EXPECT_NE(read.malformed[0].find(malformed.says), std::string::npos) << read.malformed[0];

    // Whatever its verdict reads, and however cleanly the child ended.
    validate::ChildRun child;
    child.outcome.end = validate::ChildOutcome::End::Exited;
    child.record = read;
    validate::Result result;
    validate::judge(result, child);
    EXPECT_EQ(result.status, validate::Status::Fail);
    ASSERT_FALSE(result.findings.empty());
    EXPECT_NE(result.findings[0].find("record holds a line its child never writes"),
              std::string::npos)
        << result.findings[0];
    EXPECT_NE(result.findings[0].find(malformed.says), std::string::npos) << result.findings[0];
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedRecord,
    ::testing::Values(
        Malformed{"NoTab", "step\tload\nsomething printed\nverdict\tpass\n",
                  "line 2 ('something printed'): no tab after its kind"},
        Malformed{"EmptyLine", "step\tload\n\nverdict\tpass\n", "line 2 (''): no tab"},
        Malformed{"UnknownKind", "shout\tloud\nverdict\tpass\n",
                  "line 1 ('shout loud'): no line of a record is of kind 'shout'"},
        Malformed{"CostNotANumber", "cost\tquick\tevaluation\nverdict\tpass\n",
                  "line 1 ('cost quick evaluation'): a cost is seconds"},
        Malformed{"CostWithoutWhat", "cost\t0.5\nverdict\tpass\n", "line 1 ('cost 0.5'): a cost"},
        Malformed{"CostWithComma", "cost\t0,5\tevaluation\nverdict\tpass\n", "a cost is seconds"},
        Malformed{"FigureWithoutUnit", "figure\t3\tleak\nverdict\tpass\n", "a figure is"},
        Malformed{"ServerWithoutName", "server\tNodeHandler\nverdict\tpass\n", "a server is"},
        Malformed{"UnknownVerdict", "step\tload\nverdict\tmaybe\n",
                  "line 2 ('verdict maybe'): a verdict is pass, fail or n/a"}),
    [](const ::testing::TestParamInfo<Malformed>& each) { return std::string(each.param.name); });

TEST(ChildRecord, OnlyAWholeLastLineIsTheVerdict) {
    // A line after the verdict was not the check's; a last line without its end was cut by the
    // child's end, and is neither a verdict nor malformed.
    for (const std::string text :
         {"verdict\tpass\nstep\tafter the verdict\n", "step\tload\nverdict\tpass"}) {
        const validate::RecordRead read = validate::readRecordText(text);
        EXPECT_FALSE(read.verdict.has_value()) << text;
        EXPECT_TRUE(read.malformed.empty()) << text;
    }
    EXPECT_EQ(validate::readRecordText("step\tload\nverdict\tn/a\n").verdict,
              validate::Verdict::NotApplicable);
}

} // namespace
} // namespace quarn::test
