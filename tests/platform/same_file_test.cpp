// Two names that reach one file, so that no command writes its output over its input.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/SameFile.h"
#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

// Each row pairs "a.dat" with a second name and the answer expected of SameFile. The test builds
// its folder afresh for every row, so a new row can only name what the test body creates, or
// something missing on purpose.
struct SameFileRow {
    const char* name;
    const char* second;  // a name in the folder that holds "a.dat" (and "b.dat")
    bool same;
};

class SameFileTest : public ::testing::TestWithParam<SameFileRow> {};

TEST_P(SameFileTest, IsTheFileNotTheName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a.dat");
    // Both files get the same single byte, so a comparison by size or content would take "b.dat"
    // for "a.dat" and fail the AnotherFile row.
    for (const char* name : {"a.dat", "b.dat"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The target is relative, so it resolves against the folder the link lies in, whatever the
    // current folder of the test run.
    ASSERT_EQ(::symlink("a.dat", QFile::encodeName(dir.filePath("soft.dat")).constData()), 0);
    // A hard link has no target to resolve: its path stays different from "a.dat", and only the
    // file's identity on disk shows they are one.
    ASSERT_EQ(::link(QFile::encodeName(a).constData(),
                     QFile::encodeName(dir.filePath("hard.dat")).constData()),
              0);
    // "sub/../a.dat" needs a real "sub", since the system walks through that folder to open the
    // path.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(SameFile(a, dir.filePath(GetParam().second)), GetParam().same);
    // Asked again with the names swapped, as the answer may not depend on the order; for "new.dat"
    // this puts the missing file first.
    EXPECT_EQ(SameFile(dir.filePath(GetParam().second), a), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(Names, SameFileTest,
                         ::testing::Values(SameFileRow{"Itself", "a.dat", true},
                                           SameFileRow{"ThroughAFolder", "sub/../a.dat", true},
                                           SameFileRow{"DotSlash", "./a.dat", true},
                                           SameFileRow{"SymbolicLink", "soft.dat", true},
                                           SameFileRow{"HardLink", "hard.dat", true},
                                           SameFileRow{"AnotherFile", "b.dat", false},
                                           SameFileRow{"MissingOutput", "new.dat", false}),
                         test::RowName());

}  // namespace
}  // namespace de4
