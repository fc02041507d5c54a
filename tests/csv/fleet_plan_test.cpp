// A fleet's plan checked before any station is touched: --unique refuses a row that
// repeats another's value, the base's values counted, with the line and the column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/FleetPlan.h"
#include "sheet/SheetTesting.h"
#include "support/SheetFilling.h"

namespace de4::csv {
namespace {

struct UniqueCase {
    const char* name;
    const char* text;
    std::vector<std::string> unique;
    bool withBase;  // the base has the password SheetImage(3) gives it
    std::vector<std::string> errors;
};

class PlanUnique : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(PlanUnique, NamesEachRepeatWithItsLineAndColumn) {
    const UniqueCase& c = GetParam();
    Table table;
    ASSERT_TRUE(ParseTable(c.text, table).ok);
    TParamFileRecord base;
    base.SetImage(test::SheetImage(3));
    base.SetBandByte(kBandByteVHF);
    std::vector<CellError> errors;
    const std::vector<fleet::PlanRow> rows =
        CheckPlan(table, c.withBase ? &base : nullptr, c.unique, errors);
    std::vector<std::string> texts;
    for (const CellError& e : errors) {
        texts.push_back(ErrorText(e));
    }
    EXPECT_EQ(texts, c.errors);
    EXPECT_EQ(rows.size(), table.rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanUnique,
    ::testing::Values(
        UniqueCase{"EveryPasswordItsOwn",
                   "label,password\na,111111\nb,222222\nc,333333\n",
                   {"password"},
                   false,
                   {}},
        UniqueCase{"ARepeatedPasswordIsNotShown",
                   "label,squelch,password\na,1,111111\nb,2,222222\nc,3,111111\n",
                   {"password"},
                   false,
                   {"line 4, column 3 (password): the password is that of line 2 already, and "
                    "--unique password forbids it"}},
        UniqueCase{"AnEmptyCellTakesTheBasesPassword",
                   "label,password\na,111111\nb,\nc,\n",
                   {"password"},
                   true,
                   {"line 4, column 2 (password): the password is that of line 3 already, and "
                    "--unique password forbids it"}},
        UniqueCase{"AColumnTheBaseFillsHasNone",
                   "label,squelch\na,1\nb,2\n",
                   {"password"},
                   true,
                   {"line 3: the password is that of line 2 already, and --unique password "
                    "forbids it"}},
        UniqueCase{"OtherKeysShowTheirValue",
                   "label,ok_number\na,1\nb,2\nc,2\n",
                   {"password", "ok_number"},
                   false,
                   {"line 3: the password is that of line 2 already, and --unique password "
                    "forbids it",
                    "line 4: the password is that of line 2 already, and --unique password "
                    "forbids it",
                    "line 4, column 2 (ok_number): '2' (ok_number) is that of line 3 already, "
                    "and --unique ok_number forbids it"}},
        UniqueCase{
            "RepeatsAllowedWithoutUnique", "label,password\na,111111\nb,111111\n", {}, false, {}}),
    test::RowName());

TEST(PlanUnique, TakesFieldKeysOnly) {
    EXPECT_EQ(UniqueKeyProblem("password"), "");
    EXPECT_EQ(UniqueKeyProblem("ch6_tx"), "");
    EXPECT_NE(UniqueKeyProblem("colour"), "");
    EXPECT_NE(UniqueKeyProblem("label"), "") << "labels are unique anyway";
    EXPECT_NE(UniqueKeyProblem("band"), "");
}

}  // namespace
}  // namespace de4::csv
