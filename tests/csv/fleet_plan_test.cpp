// A fleet's plan checked before any station is touched: --unique refuses a row that
// repeats another's value, the base's values counted, with the line and the column.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "csv/FleetPlan.h"
#include "sheet/SheetTesting.h"
#include "support/MemoryFiles.h"
#include "support/SheetFilling.h"

namespace de4::csv {
namespace {

// One plan and the full texts of the errors it must give, in the order CheckPlan reports them.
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
    // Fatal, since a table that does not parse would make every later comparison pointless.
    ASSERT_TRUE(ParseTable(c.text, table).ok);
    // The base is built for every row but handed over only when withBase is set; otherwise
    // CheckPlan gets a null pointer and the plan stands without a base.
    TParamFileRecord base;
    base.SetImage(test::SheetImage(3));
    base.SetBandByte(kBandByteVHF);
    std::vector<CellError> errors;
    const std::vector<fleet::PlanRow> rows =
        CheckPlan(table, c.withBase ? &base : nullptr, c.unique, errors);
    std::vector<std::string> texts;
    // Errors are compared as finished texts, so the line, the column, the wording and the order
    // are all pinned down at once.
    for (const CellError& e : errors) {
        texts.push_back(ErrorText(e));
    }
    EXPECT_EQ(texts, c.errors);
    // A refused row still gets its place in the result: the plan has as many rows as the table,
    // whatever the errors.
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
    // An empty answer means the key may be used. For the refusals below only the presence of a
    // message is checked, so its wording can change freely.
    EXPECT_EQ(UniqueKeyProblem("password"), "");
    EXPECT_EQ(UniqueKeyProblem("ch6_tx"), "");
    EXPECT_NE(UniqueKeyProblem("colour"), "");
    EXPECT_NE(UniqueKeyProblem("label"), "") << "labels are unique anyway";
    EXPECT_NE(UniqueKeyProblem("band"), "");
}

// ---- A plan read from its file. ----

struct PlanFileCase {
    // One file and what reading it must give. Cell errors are counted apart from readError, which
    // stands for a file that never became a table and so has no rows.
    const char* name;
    std::optional<std::string> file;  // nothing: there is none
    std::size_t rows;
    std::size_t errors;
    const char* readError;  // how it starts; "" for none
    TextEncoding encoding;
};

class PlanFromFile : public ::testing::TestWithParam<PlanFileCase> {};

TEST_P(PlanFromFile, ReadsParsesAndChecksIt) {
    const PlanFileCase& c = GetParam();
    test::MemoryFiles files;
    // Without a value nothing is stored under the path, which is a missing file and not an empty
    // one.
    if (c.file) {
        files.files["plan.csv"] = {c.file->begin(), c.file->end()};
    }
    // The null pointer and the empty list mean no base and no unique keys, so the errors counted
    // here come from the cells themselves.
    const PlanFile plan = ReadPlanFile(files, "plan.csv", nullptr, {});
    EXPECT_EQ(plan.rows.size(), c.rows);
    EXPECT_EQ(plan.errors.size(), c.errors);
    // With an empty expectation this compares two empty strings and passes whatever readError
    // holds; the next check is the one that catches an unexpected error.
    EXPECT_EQ(plan.readError.substr(0, std::string(c.readError).size()), c.readError);
    EXPECT_EQ(plan.readError.empty(), std::string(c.readError).empty()) << plan.readError;
    // A plan is sound only when both kinds of failure are absent.
    EXPECT_EQ(plan.Sound(), c.errors == 0 && plan.readError.empty());
    EXPECT_EQ(plan.encoding, c.encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlanFromFile,
    ::testing::Values(
        PlanFileCase{"Sound", "label,squelch\r\na,1\r\nb,2\r\n", 2, 0, "", TextEncoding::Utf8},
        PlanFileCase{"Missing", std::nullopt, 0, 0, "File not found", TextEncoding::Utf8},
        PlanFileCase{"NoCsv", "label,squelch\na,\"1\n", 0, 0, "line 2: ", TextEncoding::Utf8},
        PlanFileCase{"ACellOutOfRange", "label,squelch\na,1\nb,9\n", 2, 1, "", TextEncoding::Utf8},
        PlanFileCase{"Windows1251", "label\n\xEF\xEE\xF1\xF2-1\n", 1, 0, "",
                     TextEncoding::Windows1251}),
    test::RowName());

// ---- The window's sheet as the base. ----

TEST(BaseOfSheet, IsTheRecordTheSheetSavesAsAndLeavesTheSheetAsItIs) {
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, 11);
    // Taken before the call, to be compared with the cells afterwards.
    const std::vector<std::string> before = SheetCells(sheet);
    std::vector<CellError> errors;
    const std::optional<TParamFileRecord> base = BaseOfSheet(sheet, errors);
    // The list of errors may be empty even on failure, and front() of an empty vector is
    // undefined, hence the choice in the message.
    ASSERT_TRUE(base) << (errors.empty() ? "" : ErrorText(errors.front()));
    // The sheet was filled from seed 11, so the record has to come back as the image of the same
    // seed.
    EXPECT_EQ(base->Image(), test::SheetImage(11));
    EXPECT_EQ(base->BandByte(), kBandByteVHF);
    EXPECT_EQ(SheetCells(sheet), before);
}

TEST(BaseOfSheet, ASheetValueOutOfRangeIsNone) {
    ParamSheet sheet;
    sheet.FormCreate();
    test::FillSheet(sheet, 11);
    // One cell is spoiled after a correct filling: squelch goes from 0 to 7, so the 9 is the only
    // thing that can be refused.
    sheet.StringGrid2.SetCells(1, kRowSquelch, "9");
    std::vector<CellError> errors;
    EXPECT_FALSE(BaseOfSheet(sheet, errors));
    // Fatal, because front() below needs an element; exactly one also shows that the other cells
    // raise no error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().name, "squelch") << ErrorText(errors.front());
    // The refused value stays in the sheet as typed, neither cleared nor brought into range.
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowSquelch), "9");
}

}  // namespace
}  // namespace de4::csv
