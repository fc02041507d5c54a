// `de4tool ports` run as a process.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#ifndef _WIN32
#include "support/HeldDevice.h"
#endif
#include "tool/ToolProcess.h"

namespace de4 {
namespace {

using test::RunTool;

// Each path the tool lists is looked up on the machine running the test, so the check holds
// whatever ports that machine has.
TEST(Ports, ListsDevicesThatExistAndWhatCom1AndCom2Open) {
    const test::ToolRun run = RunTool({"ports"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.toStdString(), "");
    const QStringList lines = run.out.split('\n');
    const qsizetype list = lines.indexOf(QStringLiteral("Serial ports:"));
    ASSERT_GE(list, 0) << run.out.toStdString();
    for (qsizetype i = list + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QString first = lines[i].trimmed().section(' ', 0, 0);
        // Lines of the list that begin with these words name no device, so their first word is not
        // looked up as a path.
        if (first == QLatin1String("none") || first == QLatin1String("also")) {
            continue;
        }
        EXPECT_TRUE(QFileInfo::exists(first)) << "listed device " << first.toStdString();
    }
#ifndef _WIN32
    // Both forms pass because the device may or may not exist here. The match is on the whole
    // line, spacing included.
    EXPECT_TRUE(lines.contains(QStringLiteral("  com1  /dev/ttyS0")) ||
                lines.contains(QStringLiteral("  com1  /dev/ttyS0  (no such device here)")))
        << run.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  com2  /dev/ttyS1")) ||
                lines.contains(QStringLiteral("  com2  /dev/ttyS1  (no such device here)")))
        << run.out.toStdString();
#endif
}

#ifndef _WIN32
TEST(Ports, NameTheProgramThatHoldsAPortOnItsLineAndInJson) {
    const test::ToolRun before = RunTool({"ports", "--json"});
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    const QJsonArray ports =
        QJsonDocument::fromJson(before.out.toUtf8()).object().value("ports").toArray();
    if (ports.isEmpty()) {
        GTEST_SKIP() << "no serial port here to hold";
    }
    // The first port must be free at this point: this run is the baseline for the same entry once
    // it is held.
    const QJsonObject free = ports.first().toObject();
    EXPECT_FALSE(free.value("busy").toBool());
    EXPECT_EQ(free.value("held_by").toArray().size(), 0);
    const QString device = free.value("device").toString();

    // The holder is a local of the test, so it exists during both runs of the tool below.
    test::HeldDevice holder(device.toStdString());
    ASSERT_GT(holder.Pid(), 0);
    const QString busy = QStringLiteral("busy: sleep (pid %1)").arg(holder.Pid());
    const test::ToolRun text = RunTool({"ports"});
    bool found = false;
    for (const QString& line : text.out.split('\n')) {
        // The two spaces after the path keep /dev/ttyS1 from matching a line for /dev/ttyS10, and
        // the start of the line keeps out "  com1  /dev/ttyS0".
        if (line.startsWith(QStringLiteral("  ") + device + QStringLiteral("  "))) {
            found = true;
            EXPECT_TRUE(line.endsWith(busy)) << line.toStdString();
        }
    }
    EXPECT_TRUE(found) << text.out.toStdString();

    const test::ToolRun json = RunTool({"ports", "--json"});
    const QJsonObject held = QJsonDocument::fromJson(json.out.toUtf8())
                                 .object()
                                 .value("ports")
                                 .toArray()
                                 .first()
                                 .toObject();
    // The entry is again taken by position, so it is first shown to be the same device as before.
    EXPECT_EQ(held.value("device").toString(), device);
    EXPECT_TRUE(held.value("busy").toBool());
    const QJsonArray by = held.value("held_by").toArray();
    ASSERT_EQ(by.size(), 1) << json.out.toStdString();
    EXPECT_EQ(by[0].toObject().value("program").toString(), "sleep");
    EXPECT_EQ(by[0].toObject().value("pid").toInteger(), holder.Pid());
}
#endif

}  // namespace
}  // namespace de4
