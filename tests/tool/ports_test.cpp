// `de4tool ports` run as a process.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>

#include "tool/ToolProcess.h"

namespace de4 {
namespace {

using testing::RunTool;

TEST(Ports, ListsDevicesThatExistAndWhatCom1AndCom2Open) {
    const testing::ToolRun run = RunTool({"ports"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.toStdString(), "");
    const QStringList lines = run.out.split('\n');
    const qsizetype list = lines.indexOf(QStringLiteral("Serial ports:"));
    ASSERT_GE(list, 0) << run.out.toStdString();
    for (qsizetype i = list + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QString first = lines[i].trimmed().section(' ', 0, 0);
        if (first == QLatin1String("none") || first == QLatin1String("also")) {
            continue;
        }
        EXPECT_TRUE(QFileInfo::exists(first)) << "listed device " << first.toStdString();
    }
#ifndef _WIN32
    EXPECT_TRUE(lines.contains(QStringLiteral("  com1  /dev/ttyS0")) ||
                lines.contains(QStringLiteral("  com1  /dev/ttyS0  (no such device here)")))
        << run.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  com2  /dev/ttyS1")) ||
                lines.contains(QStringLiteral("  com2  /dev/ttyS1  (no such device here)")))
        << run.out.toStdString();
#endif
}

}  // namespace
}  // namespace de4
