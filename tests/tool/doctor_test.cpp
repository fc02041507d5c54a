// `de4tool doctor` run as a process, against what can be made here for real: a pty, a
// missing device, a device a user outside its group may not open, a device another process
// holds, a tree standing for the system (brltty's rules, ModemManager, lock files), and
// the virtual station as a real process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sheet/SheetTesting.h"
#include "support/AsNobody.h"
#include "support/HeldDevice.h"
#include "support/PseudoTerminal.h"
#include "support/StationProcess.h"
#include "tool/ToolProcess.h"

// Runs the `doctor` command as a separate process and checks its exit code and printed lines
// against conditions built on the spot. The Doctor fixture makes a fresh folder for each test and
// names it in DE4_SYSTEM_ROOT, so a test must fill that tree before it starts the tool. The
// parameterized suites each take a table of cases, prepare a device or tree from the row, run the
// tool, then pick one check out of the output with CheckOf and compare it with the expected text.
// Later parts also start helper processes: one that holds the device, one that runs the tool
// without privileges, and a virtual station that answers on the line.
extern char** environ;

namespace de4 {
namespace {

using test::RunTool;
using test::ToolRun;
namespace fs = std::filesystem;

std::string S(const QString& text) {
    return text.toStdString();
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The line of a check ("passed  device  ...") and, for a failure, the "to do:" line under
// it joined to it by a newline; "" when the check is not printed.
std::string CheckOf(const ToolRun& run, const std::string& name) {
    const QStringList lines = run.out.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString l = lines[i];
        // The outcome fills the first eight columns ("passed  ", "FAILED  ", "n/a     "), and the
        // name runs up to the next double space. From "passed  in use         no other", mid(8)
        // leaves "in use         no other" and the first section is "in use", so a name with a
        // single space inside survives.
        if (l.size() > 8 && l.mid(8).section(QStringLiteral("  "), 0, 0) == Q(name)) {
            std::string text = S(l);
            // Only the line directly below counts, and it is joined untrimmed. Expected texts that
            // span both lines must therefore hold the newline and the eight blanks before "to
            // do:".
            if (i + 1 < lines.size() && lines[i + 1].trimmed().startsWith("to do:")) {
                text += "\n" + S(lines[i + 1]);
            }
            return text;
        }
    }
    // An empty result makes a find() for any non-empty text give npos, so a check that was not
    // printed fails the expectation instead of slipping through.
    return {};
}

// A pty whose slave stands for a serial device; a test without one fails.
struct Pty : test::PseudoTerminal {
    Pty() {
        // A constructor cannot use the ASSERT macros, because they return a value-less `return`.
        // ADD_FAILURE marks the test as failed but lets it go on, so the test body still runs with
        // an empty device path.
        if (Slave().empty()) {
            ADD_FAILURE() << "no pty";
        }
    }
};

// de4tool run as the user and group 65534 (nobody) in a child process, from a copy that
// nobody can reach (`tool`); its output is collected through files opened before the
// privileges go.
ToolRun RunToolAsNobody(const test::ProgramForAnyone& tool, const std::vector<std::string>& args) {
    // The folder belongs to the parent: the child leaves through execv or _exit, neither of which
    // runs destructors, so the output files are still there when the parent reads them.
    QTemporaryDir dir;
    const std::string out = S(dir.filePath("out"));
    const std::string err = S(dir.filePath("err"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A temporary folder is open to its owner only, so these files could not be created after
        // the change of user. The descriptors stay usable across that change and across execv,
        // since they are opened without O_CLOEXEC.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (!test::BecomeNobody()) {
            // _exit, not exit, keeps the forked copy from running the test program's exit handlers
            // and flushing its buffers a second time. 120 means the privileges could not be
            // dropped and 121 below that the tool could not be started, so neither looks like an
            // exit code the tests expect.
            _exit(120);
        }
        std::vector<std::string> all = {tool.Path()};
        all.insert(all.end(), args.begin(), args.end());
        // execv wants a null-terminated array of writable char pointers. They point into the
        // strings of `all`, which must not be changed or go out of scope before the call.
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails, as it does not return on success. On success the tool
        // inherits this process's environment, DE4_SYSTEM_ROOT included.
        _exit(121);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ToolRun run;
    // A child ended by a signal has no exit code; -1 keeps it apart from every real one, which
    // lies between 0 and 255.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile o(QString::fromStdString(out));
    QFile e(QString::fromStdString(err));
    o.open(QIODevice::ReadOnly);
    e.open(QIODevice::ReadOnly);
    // The files are read after waitpid, when the child has ended and its output is complete.
    run.out = QString::fromUtf8(o.readAll());
    run.err = QString::fromUtf8(e.readAll());
    return run;
}

// A tree that stands for the system's root: DE4_SYSTEM_ROOT points the checks at it for
// the runs of one test. It starts as a system with no process and no udev rule.
class Doctor : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // folder that does not exist.
        ASSERT_TRUE(root_.isValid());
        // An empty /proc and an empty rules folder are different from missing ones: with them the
        // checks have something to look at and can pass, while without them they report "nothing
        // looked at".
        fs::create_directories(Root("/proc"));
        fs::create_directories(Root("/lib/udev/rules.d"));
        qputenv("DE4_SYSTEM_ROOT", QFile::encodeName(root_.path()));
    }
    // The variable belongs to the whole test process, so it is removed here to keep one test's
    // tree from reaching the next.
    void TearDown() override { qunsetenv("DE4_SYSTEM_ROOT"); }

    // Plain concatenation on purpose: `path` starts with a slash, and joining it with fs::path's
    // operator/ would drop the root and give the real system's path.
    std::string Root(const std::string& path) const { return S(root_.path()) + path; }

    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories(fs::path(Root(path)).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the tool starts. An empty text still creates the file, which the case of a rule
        // overridden by an empty file relies on.
        std::ofstream(Root(path)) << text;
    }
    void Link(const std::string& path, const std::string& target) const {
        fs::create_directories(fs::path(Root(path)).parent_path());
        // Only the link itself lies below the root. The target is stored as given, so "/dev/null"
        // or a pty's path names the real device.
        fs::create_symlink(target, Root(path));
    }

    QTemporaryDir root_;
};

// ---- The device itself: what is there, and what kind it is. ----

struct DeviceCase {
    const char* name;
    std::string device;  // "PTY" for a pty of the test's own
    int exitCode;
    // A list of pairs, not a map, because one check may be listed twice: once for its finding and
    // once for its "to do:" line.
    std::vector<std::pair<std::string, std::string>> checks;  // check, part of its lines
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the parameter would appear as raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class DoctorDevices : public Doctor, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(DoctorDevices, SayWhatTheyAre) {
    const DeviceCase& c = GetParam();
    Pty pty;
    const std::string device = c.device == "PTY" ? pty.Slave() : c.device;
    const ToolRun run = RunTool({"doctor", "--port", Q(device)});
    EXPECT_EQ(run.exitCode, c.exitCode) << S(run.out) << S(run.err);
    for (const auto& [check, part] : c.checks) {
        std::string expected = part;
        // Only the first DEVICE in the text is replaced, and 6 is the length of that word. An
        // expected part may therefore name the device once.
        if (const auto at = expected.find("DEVICE"); at != std::string::npos) {
            expected.replace(at, 6, device);
        }
        EXPECT_NE(CheckOf(run, check).find(expected), std::string::npos)
            << check << ": " << S(run.out);
    }
}

// The exit code follows the failures: a FAILED check gives 1, while "n/a" alone leaves 0, as the
// pty case shows. With /dev/null the device check passes because something is there, and the line
// check is the one that fails the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorDevices,
    ::testing::Values(
        DeviceCase{"PtyIsNoSerialDriverAndNoFailure",
                   "PTY",
                   0,
                   {{"device", "passed  device         DEVICE is there: a pseudo-terminal"},
                    {"access", "may open DEVICE (c"},
                    {"in use", "passed  in use         no other process has DEVICE open"},
                    {"line",
                     "n/a     line           DEVICE is a pseudo-terminal, not a serial "
                     "driver"},
                    {"loopback", "n/a     loopback       not asked for"},
                    {"station", "n/a     station        not asked for"}}},
        DeviceCase{"MissingDeviceNamesTheOthersAndSkipsTheRest",
                   "/dev/ttyUSB-not-here",
                   1,
                   {{"device", "FAILED  device         DEVICE is not there; "},
                    {"device",
                     "to do:         plug the adapter in, or name the adapter's device "
                     "with --port (de4tool ports lists them)"},
                    {"access", "n/a     access         DEVICE is not there"},
                    {"line", "n/a     line           DEVICE is not there"},
                    {"brltty", "passed  brltty         brltty is not installed"}}},
        DeviceCase{"ShortNameIsTheDeviceUnderDev",
                   "ttyUSB-not-here",
                   1,
                   {{"device", "FAILED  device         /dev/ttyUSB-not-here is not there"}}},
        DeviceCase{"PlainFileIsNoDevice",
                   "/etc/hostname",
                   1,
                   {{"device", "FAILED  device         /etc/hostname is there but is no device"},
                    {"line", "n/a     line           /etc/hostname is not a device"}}},
        DeviceCase{"DeviceThatIsNoTerminalFailsTheLine",
                   "/dev/null",
                   1,
                   {{"device", "passed  device         /dev/null is there"},
                    {"line",
                     "FAILED  line           /dev/null is not a terminal device, so no "
                     "serial port"}}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- What --port names: the device as the technician gave it, never another. ----

struct PortArgumentCase {
    const char* name;
    QString port;  // run in a folder that holds "loop", a symbolic link to itself
    int exitCode;
    std::string line;     // the device check's line, or a line of standard error
    std::string neither;  // what no line may say
};

void PrintTo(const PortArgumentCase& c, std::ostream* os) {
    *os << c.name;
}

class DoctorPortArguments : public Doctor,
                            public ::testing::WithParamInterface<PortArgumentCase> {};

TEST_P(DoctorPortArguments, NameTheDeviceAsGiven) {
    const PortArgumentCase& c = GetParam();
    // The target is relative, so the link resolves to itself inside the test root, and opening it
    // ends in a loop error and never in a device.
    fs::create_symlink("loop", Root("/loop"));
    const ToolRun run = RunTool({"doctor", "--port", c.port}, 30000, root_.path());
    const QString& out = run.out;
    const QString& err = run.err;
    EXPECT_EQ(run.exitCode, c.exitCode) << S(out) << S(err);
    // Exit code 2 stands for a wrong command line: the complaint is on standard error and no check
    // has run. Otherwise the device check's line is what must hold the text.
    const std::string said = c.exitCode == 2 ? S(err) : CheckOf({0, out, err}, "device");
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
    // Both streams are searched, so a path the tool made up on its own is caught wherever it is
    // printed.
    EXPECT_EQ(S(out + err).find(c.neither), std::string::npos) << S(out) << S(err);
}

// The forbidden text is as wide as each case allows. A loop given by path must bring up no "/dev/"
// at all, but the COM message itself mentions /dev/ttyS0, so there only "/dev/com9" is ruled out.
// For the empty name, "Checking" must not appear, as the run has to stop before it starts on a
// device.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorPortArguments,
    ::testing::Values(
        PortArgumentCase{"LinkLoopByPath", "./loop", 1,
                         "FAILED  device         ./loop leads to no device: a loop of symbolic "
                         "links",
                         "/dev/"},
        PortArgumentCase{"LinkLoopByBareName", "loop", 1,
                         "FAILED  device         loop leads to no device: a loop of symbolic "
                         "links",
                         "/dev/loop"},
        PortArgumentCase{"WindowsComName", "com9", 1,
                         "FAILED  device         com9 is not there (COM names are Windows's; "
                         "here com1 and com2 stand for /dev/ttyS0 and /dev/ttyS1)",
                         "/dev/com9"},
        PortArgumentCase{"EmptyName", "", 2, "de4tool doctor: --port needs a value", "Checking"}),
    test::RowName());

TEST_F(Doctor, ASystemRootThatIsNotThereLooksAtNothingAndPassesNothing) {
    // Replaces the value set by SetUp with a folder that is never created; TearDown removes the
    // variable either way.
    qputenv("DE4_SYSTEM_ROOT", QFile::encodeName(root_.filePath("nowhere")));
    Pty pty;
    const ToolRun run = RunTool({"doctor", "--port", Q(pty.Slave())});
    // Checks that could not look at anything do not fail the run, but they must say "n/a" and not
    // "passed". The comparisons below are exact, so they also pin the column padding.
    EXPECT_EQ(run.exitCode, 0) << S(run.out);
    const std::string nowhere = S(root_.filePath("nowhere"));
    EXPECT_EQ(CheckOf(run, "in use"), "n/a     in use         nothing looked at: " + nowhere +
                                          "/proc is no folder of processes");
    EXPECT_EQ(CheckOf(run, "ModemManager"), "n/a     ModemManager   nothing looked at: " + nowhere +
                                                "/proc is no folder of processes");
    EXPECT_EQ(CheckOf(run, "brltty"),
              "n/a     brltty         nothing looked at: no folder of udev rules is there (" +
                  nowhere + "/etc/udev/rules.d, ...)");
}

TEST_F(Doctor, JsonGivesEveryCheckWithItsOutcome) {
    Pty pty;
    const ToolRun run = RunTool({"doctor", "--port", Q(pty.Slave()), "--json"});
    // Fatal, because the expectations below would only repeat the same failure on output that may
    // not be JSON.
    ASSERT_EQ(run.exitCode, 0) << S(run.err);
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(o.value("command").toString(), "doctor");
    EXPECT_TRUE(o.value("ok").toBool());
    EXPECT_EQ(o.value("device").toString(), Q(pty.Slave()));
    QStringList names;
    for (const QJsonValue& check : o.value("checks").toArray()) {
        names << check.toObject().value("name").toString();
        if (names.back() == "line") {
            // The JSON spelling of what the text output prints as "n/a"; a pty has no serial
            // driver to ask.
            EXPECT_EQ(check.toObject().value("outcome").toString(), "not-applicable");
        }
    }
    // Compares the whole list, so both the set of checks and their order are fixed: adding,
    // dropping or moving a check means changing this line.
    EXPECT_EQ(names, QStringList({"device", "access", "in use", "brltty", "ModemManager", "line",
                                  "loopback", "station"}));
}

// ---- Who may open it. ----

struct AccessCase {
    const char* name;
    const char* group;
    mode_t mode;
    // The mode as `ls` writes it, then owner and group; the test puts it in parentheses after the
    // device path.
    const char* finding;  // after "FAILED  access         "
    const char* remedy;
};

void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.name;
}

class DoctorAccess : public Doctor, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(DoctorAccess, ForAUserOutsideTheGroupSaysWhatToDo) {
    const AccessCase& c = GetParam();
    // Only root may give the device to another group and then become another user, so without root
    // the test is skipped and not failed.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the device to another user";
    }
    // The result points to storage that the C library reuses, so the group id is taken from it
    // before any other group lookup.
    const group* gr = ::getgrnam(c.group);
    if (gr == nullptr) {
        GTEST_SKIP() << "no group " << c.group << " here";
    }
    Pty pty;
    // Root stays the owner, so nobody, who is not in the group either, is judged by the last three
    // mode bits. Both modes used here, 0660 and 0620, leave those at zero.
    ASSERT_EQ(::chown(pty.Slave().c_str(), 0, gr->gr_gid), 0);
    ASSERT_EQ(::chmod(pty.Slave().c_str(), c.mode), 0);
    ::chmod(S(root_.path()).c_str(), 0755);  // the test root, readable by the user
    const test::ProgramForAnyone tool(DE4_BIN_DIR "/de4tool");
    if (!tool.Reachable()) {
        GTEST_SKIP() << "no folder here that the user nobody may enter, for a copy of de4tool";
    }
    const ToolRun run = RunToolAsNobody(tool, {"doctor", "--port", pty.Slave()});
    EXPECT_EQ(run.exitCode, 1) << S(run.out) << S(run.err);
    const std::string access = CheckOf(run, "access");
    EXPECT_NE(access.find(std::string("FAILED  access         nobody may not open ") + pty.Slave() +
                          " (" + c.finding + ")"),
              std::string::npos)
        << S(run.out);
    EXPECT_NE(access.find(std::string("to do:         ") + c.remedy), std::string::npos) << access;
    // A device that may not be opened makes the line check inapplicable, so one cause is reported
    // as one failure.
    EXPECT_NE(
        CheckOf(run, "line").find("n/a     line           " + pty.Slave() + " may not be opened"),
        std::string::npos)
        << S(run.out);
}

// The mode decides the remedy. With 0660 the group may read and write, so joining dialout is
// enough. With 0620 the group may only write, so joining it would not help, and the advice is to
// grant access to the device instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorAccess,
    ::testing::Values(
        AccessCase{"DialoutDevice", "dialout", 0660, "crw-rw---- root dialout",
                   "sudo usermod -aG dialout nobody, then log out and in again (a new login is "
                   "needed for the group to count)"},
        AccessCase{"OtherGroup", "tty", 0620, "crw--w---- root tty",
                   "give nobody read and write access to "}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Who else holds it. ----

TEST_F(Doctor, NamesTheProcessThatReallyHoldsTheDevice) {
    qunsetenv("DE4_SYSTEM_ROOT");  // the real /proc
    Pty pty;
    test::HeldDevice holder(pty.Slave());
    // Fatal, since without a running holder the expected pid and process name below mean nothing.
    ASSERT_GT(holder.Pid(), 0);
    // --station is asked for so that the last expectation can show the exchange being held back
    // while the device is in use.
    const ToolRun run = RunTool({"doctor", "--port", Q(pty.Slave()), "--station"});
    // With the real system in view, brltty or ModemManager may add findings of their own, but the
    // held device alone already makes the exit code 1.
    EXPECT_EQ(run.exitCode, 1) << S(run.out);
    const std::string pid = std::to_string(holder.Pid());
    EXPECT_EQ(CheckOf(run, "in use"),
              "FAILED  in use         " + pty.Slave() + " is open in sleep (pid " + pid +
                  ")\n        to do:         close sleep, or end it: kill " + pid)
        << S(run.out);
    // The line is not touched under another program's feet.
    EXPECT_EQ(CheckOf(run, "station"), "n/a     station        " + pty.Slave() + " is in use");
}

struct SystemCase {
    const char* name;
    // Files of the tree: a path below the root and its text, or "-> TARGET" for a link.
    // "DEVICE" stands for the pty's device, "DEVNAME" for its lock file name.
    std::vector<std::pair<std::string, std::string>> files;
    const char* check;
    const char* lines;  // part of what the check prints
    int exitCode;
};

void PrintTo(const SystemCase& c, std::ostream* os) {
    *os << c.name;
}

class DoctorSystem : public Doctor, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(DoctorSystem, FindsWhatTheTreeHolds) {
    const SystemCase& c = GetParam();
    Pty pty;
    // Puts the pty's path and lock file name into paths, texts and expected lines alike, as the
    // pty's number is known only at run time. For /dev/pts/5, substr(5) gives "pts/5", the slash
    // at index 3 becomes "_", and DEVNAME turns into "LCK..pts_5".
    const auto fill = [&](std::string text) {
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"DEVICE", pty.Slave()},
              {"DEVNAME", "LCK.." + pty.Slave().substr(5).replace(3, 1, "_")}}) {
            // Replaces every occurrence by searching again from the start, so a value must not
            // contain its own mark or the loop would not end.
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    };
    for (const auto& [path, text] : c.files) {
        // The text's prefix selects a link; the three characters "-> " are cut off before the
        // target is filled in.
        if (text.rfind("-> ", 0) == 0) {
            Link(fill(path), fill(text.substr(3)));
        } else if (text == "NOT-OURS") {
            if (::geteuid() != 0) {
                GTEST_SKIP() << "needs root to leave a file of another user";
            }
            // The pid has no folder in the tree's /proc, so its process counts as ended. Giving
            // the file to user 65534 then makes it another user's leftover.
            Write(fill(path), "99999\n");
            ASSERT_EQ(::chown(Root(fill(path)).c_str(), 65534, 65534), 0);
        } else {
            Write(fill(path), fill(text));
        }
    }
    const ToolRun run = RunTool({"doctor", "--port", Q(pty.Slave())});
    EXPECT_EQ(run.exitCode, c.exitCode) << S(run.out);
    EXPECT_NE(CheckOf(run, c.check).find(fill(c.lines)), std::string::npos) << fill(c.lines) << "\n"
                                                                            << S(run.out);
}

// Claims two chips by udev's PRODUCT value, written as vendor/product/revision in hexadecimal; the
// star accepts any revision.
const char* const kBrlttyEnv =
    "# Braille displays on USB serial chips\n"
    "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"brltty_usb_run\"\n"
    "ENV{PRODUCT}==\"10c4/ea60/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"sk\", GOTO=\"brltty_usb_run\"\n";
// The same kind of claim in the other notation, with vendor and product as separate attributes, so
// the tool has to recognize both.
const char* const kBrlttyAttrs =
    "ACTION==\"add\", SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
    "RUN+=\"/bin/brltty\"\n";
// The only mention of a common chip is in a comment line and the real rule names another device,
// so a plain search for "1a86/7523" would give a false alarm.
const char* const kBrlttyElse =
    "# ENV{PRODUCT}==\"1a86/7523/*\" only in a comment\n"
    "ENV{PRODUCT}==\"f4e/100/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"fs\"\n";

// A file in /etc/udev/rules.d hides the one of the same name in /lib, which is why both masking
// cases repeat 85-brltty.rules. For lock files the pid decides: 4243 has a /proc entry and counts
// as running, 4244 has none and counts as ended. An ended process's lock fails the run only when
// the file belongs to another user.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorSystem,
    ::testing::Values(
        SystemCase{"BrlttyClaimingCh340AndCp210x",
                   {{"/lib/udev/rules.d/85-brltty.rules", kBrlttyEnv}},
                   "brltty",
                   "claims 1a86:7523 (CH340/CH341), 10c4:ea60 (CP210x): it takes such an adapter "
                   "for a braille display\n        to do:         if no braille display is used "
                   "here: sudo apt remove brltty, then plug the adapter in again",
                   1},
        SystemCase{"BrlttyClaimingFtdiByAttributes",
                   {{"/usr/lib/udev/rules.d/90-brltty-device.rules", kBrlttyAttrs}},
                   "brltty",
                   "FAILED  brltty         brltty is installed and its rule ",
                   1},
        SystemCase{"BrlttyMaskedInEtc",
                   {{"/lib/udev/rules.d/85-brltty.rules", kBrlttyEnv},
                    {"/etc/udev/rules.d/85-brltty.rules", "-> /dev/null"}},
                   "brltty",
                   "passed  brltty         brltty's rule is masked by ",
                   0},
        SystemCase{"BrlttyOverriddenByAnEmptyFile",
                   {{"/lib/udev/rules.d/85-brltty.rules", kBrlttyEnv},
                    {"/etc/udev/rules.d/85-brltty.rules", ""}},
                   "brltty",
                   "passed  brltty         brltty's rule is masked by ",
                   0},
        SystemCase{"BrlttyForOtherDevicesOnly",
                   {{"/lib/udev/rules.d/85-brltty.rules", kBrlttyElse}},
                   "brltty",
                   "passed  brltty         brltty's rules claim none of the common USB serial "
                   "chips",
                   0},
        SystemCase{
            "ModemManagerRunning",
            {{"/proc/812/comm", "ModemManager\n"}},
            "ModemManager",
            "FAILED  ModemManager   ModemManager is running: it probes a newly plugged "
            "serial adapter and may hold it for seconds\n        to do:         if no mobile "
            "broadband modem is used here: sudo systemctl disable --now ModemManager",
            1},
        SystemCase{"ProcessWithTheDeviceOpen",
                   {{"/proc/4242/comm", "minicom\n"}, {"/proc/4242/fd/3", "-> DEVICE"}},
                   "in use",
                   "FAILED  in use         DEVICE is open in minicom (pid 4242)\n        to do:    "
                   "     close minicom, or end it: kill 4242",
                   1},
        SystemCase{"ProcessWithAnotherDeviceOpen",
                   {{"/proc/4242/comm", "minicom\n"}, {"/proc/4242/fd/3", "-> /dev/null"}},
                   "in use",
                   "passed  in use         no other process has DEVICE open",
                   0},
        SystemCase{"LockFileOfARunningProgram",
                   {{"/run/lock/DEVNAME", "      4243\n"}, {"/proc/4243/comm", "cu\n"}},
                   "in use",
                   "FAILED  in use         DEVICE is locked by ",
                   1},
        SystemCase{"LockFileOfAnEndedProcessOfOurs",
                   {{"/run/lock/DEVNAME", "4244\nde4prog\n"}},
                   "in use",
                   "(the lock file ",
                   0},
        SystemCase{"LockFileOfAnEndedProcessOfAnotherUser",
                   {{"/run/lock/DEVNAME", "NOT-OURS"}},
                   "in use",
                   "left by a process that has ended (pid 99999)\n        to do:         sudo rm ",
                   1}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Through the line: a jumper, a station. ----

struct LineCase {
    const char* name;
    std::vector<std::string> station;  // the virtual station's options
    // Also handed to `doctor` as it stands, so it must be a valid option of that command and not
    // of the station.
    const char* option;                // --loopback or --station
    const char* check;
    const char* lines;
    int exitCode;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class DoctorLine : public Doctor, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DoctorLine, SendsAndExpects) {
    const LineCase& c = GetParam();
    const std::string memory = Root("/memory.dat");
    // The 31 bytes run from 0 to 150 in steps of 5, so no two are equal, and a byte that was
    // changed or moved shows in the comparison at the end.
    std::string image(31, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 5);
    }
    std::ofstream(memory, std::ios::binary) << image;
    std::vector<std::string> options = c.station;
    // Added after the case's own options, so each station, whatever its fault or delivery, starts
    // from the same known memory image.
    options.insert(options.end(), {"--memory", memory});
    test::StationProcess station;
    std::string error;
    // Fatal, as without a station there is no line at this path for the tool to open.
    ASSERT_TRUE(
        station.Start(DE4_BIN_DIR "/de4tool", Root("/line"), options, Root("/station.log"), error))
        << error;
    const ToolRun run = RunTool({"doctor", "--port", Q(Root("/line")), c.option});
    EXPECT_EQ(run.exitCode, c.exitCode) << S(run.out);
    EXPECT_NE(CheckOf(run, c.check).find(c.lines), std::string::npos) << S(run.out);
    EXPECT_NE(CheckOf(run, "in use").find("passed  in use"), std::string::npos)
        << "the station at the far end holds no line of another: " << S(run.out);
    // The station is stopped before its memory file is read, so the comparison sees the file as
    // the station left it.
    station.Stop();
    std::ifstream in(memory, std::ios::binary);
    // These iterators take every byte, including those that formatted input would skip as white
    // space, such as 10 (a newline). The extra parentheses keep the line from being parsed as a
    // function declaration.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, image) << "the checks change nothing in a station";
}

// Expected texts stop before the measured time, which differs from run to run. Where the delivery
// changes, only the result is compared. In WrongEcho the D5 that comes back is 0x2A with each bit
// inverted (00101010 to 11010101), so the tool must compare the value and not just notice that a
// byte arrived.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoctorLine,
    ::testing::Values(
        LineCase{"LoopbackBurst",
                 {"--loopback"},
                 "--loopback",
                 "loopback",
                 "passed  loopback       16 bytes sent at 4800 baud, even parity came back "
                 "unchanged in ",
                 0},
        LineCase{"LoopbackBytePaced",
                 {"--loopback", "--delivery", "bytes"},
                 "--loopback",
                 "loopback",
                 "came back unchanged in ",
                 0},
        LineCase{"LoopbackThroughUsbPackets",
                 {"--loopback", "--delivery", "usb"},
                 "--loopback",
                 "loopback",
                 "came back unchanged in ",
                 0},
        LineCase{"LoopbackWithAStationInsteadOfAJumper",
                 {},
                 "--loopback",
                 "loopback",
                 "FAILED  loopback       nothing came back within ",
                 1},
        LineCase{"StationEchoes",
                 {},
                 "--station",
                 "station",
                 "passed  station        0x2A sent, the station echoed it in ",
                 0},
        LineCase{"StationThroughUsbPackets",
                 {"--delivery", "usb"},
                 "--station",
                 "station",
                 "the station echoed it in ",
                 0},
        LineCase{"SilentStation",
                 {"--fault", "silent"},
                 "--station",
                 "station",
                 "FAILED  station        0x2A sent, no echo within 1000 ms\n        to do:         "
                 "switch the station on and check its cable",
                 1},
        LineCase{"WrongEcho",
                 {"--fault", "wrong-echo"},
                 "--station",
                 "station",
                 "FAILED  station        0x2A sent, D5 came back in ",
                 1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace de4
