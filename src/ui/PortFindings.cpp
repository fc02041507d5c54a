/*
 * Builds the rich text for a port that did not open. AdviceFactsOf gathers what the system shows
 * about the device: who holds it, leftover locks and its group. OpenFailureBoxText then puts the
 * reason first and adds a paragraph for each failed check, with its title from PortCheckTitle and
 * its remedy from PortAdvice, which draws on those facts. Checks are recognised by their name
 * strings, so a check renamed where it is made loses its own title and advice here. Plain text
 * from the checks passes through KeepPathsWhole, which also escapes it.
 */
#include "ui/PortFindings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

#include "commands/LinkMessages.h"
#include "platform/DeviceHolders.h"
#include "platform/PortCheckSystem.h"

namespace de4 {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Where a line may break inside a path: after a slash, a backslash or a hyphen. A word
// joiner there keeps the path whole.
QString JoinPath(const QString& path) {
    // The result is for display: "/dev/ttyUSB0" gets a joiner after each of its two slashes and
    // grows from 12 to 14 characters, so it no longer works as a file name. Nothing is added after
    // the last character, which leaves the text behind the path free to wrap.
    QString joined;
    for (qsizetype i = 0; i < path.size(); ++i) {
        joined += path[i];
        const bool breakable = path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\') ||
                               path[i] == QLatin1Char('-');
        if (breakable && i + 1 < path.size()) {
            joined += QChar(0x2060);
        }
    }
    return joined;
}

// Goes from the most exact fact to the least: another window of this program, a named program, a
// leftover lock file, then an unnamed holder. A holder comes before a stale lock because a running
// program has to be closed whatever locks remain.
QString InUseAdvice(const PortAdviceFacts& facts) {
    if (!facts.holder.isEmpty() && facts.holder == QStringLiteral("de4prog")) {
        return QCoreApplication::translate(
                   "PortFindings",
                   "Порт відкрито в іншому вікні de4prog: закрийте те вікно («ВИХІД») або "
                   "виберіть у ньому інший порт, потім натисніть «%1» ще раз.")
            .arg(facts.button);
    }
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside a program's name would not be replaced.
    if (!facts.holder.isEmpty()) {
        return QCoreApplication::translate(
                   "PortFindings",
                   "Порт тримає програма %1. Закрийте її (програму термінала — її вікном або "
                   "командою виходу), потім натисніть «%2» ще раз.")
            .arg(facts.holder, facts.button);
    }
    if (!facts.staleLock.isEmpty()) {
        return QCoreApplication::translate(
                   "PortFindings",
                   "Програма, що працювала з портом, завершилася, а її файл блокування %1 "
                   "лишився. Попросіть адміністратора видалити цей файл, потім натисніть «%2» "
                   "ще раз.")
            .arg(facts.staleLock, facts.button);
    }
    return QCoreApplication::translate(
               "PortFindings",
               "Порт тримає інша програма (програма термінала, інше вікно de4prog). Закрийте "
               "її, потім натисніть «%1» ще раз.")
        .arg(facts.button);
}

// Joining a group is suggested only when the device has a group other than root. A user who is
// already a member is told to log in again instead, since a running session keeps the groups it
// started with.
QString AccessAdvice(const PortAdviceFacts& facts) {
    if (facts.group.isEmpty() || facts.group == QStringLiteral("root")) {
        return QCoreApplication::translate(
            "PortFindings",
            "Попросіть адміністратора дати вам право читати й записувати цей пристрій.");
    }
    if (facts.groupNeedsNewLogin) {
        return QCoreApplication::translate(
                   "PortFindings",
                   "Ви вже в групі %1, але цей сеанс почато раніше: вийдіть із системи та "
                   "увійдіть знову.")
            .arg(facts.group);
    }
    return QCoreApplication::translate(
               "PortFindings",
               "Доступ до порту дає група %1: попросіть адміністратора додати вас до неї "
               "(sudo usermod -aG %1 ваше_імʼя), потім вийдіть із системи та увійдіть знову.")
        .arg(facts.group);
}

}  // namespace

// Gathers the facts in order of weight: processes that have the device open, then lock files, then
// the device's group. Fields for which nothing is found stay empty or false, and the advice
// functions read that as unknown.
PortAdviceFacts AdviceFactsOf(const std::string& device, const std::string& portName) {
    PortAdviceFacts facts;
    facts.button = portName == "com2" ? QStringLiteral("Com2") : QStringLiteral("Com1");
    const SystemPaths paths = SystemPathsOfThisMachine();
    const DeviceUsers users = FindProcessesWithDevice(device, paths.proc);
    // When several processes have the device open, the first one found is named.
    if (!users.processes.empty()) {
        facts.holder = Q(users.processes.front().program);
    }
    for (const DeviceLockFile& lock : FindDeviceLockFiles(device, paths.lockFolders, paths.proc)) {
        // A running lock owner is named only if no process was found with the device open. A dead
        // owner's lock is noted only when it belongs to another user, because the advice for it
        // sends the reader to the administrator. With a dead lock of another user and then a live
        // one, both fields are filled and InUseAdvice uses the holder.
        if (lock.ownerRuns && facts.holder.isEmpty()) {
            facts.holder = Q(lock.program);
        } else if (!lock.ownerRuns && !lock.ownedByThisUser && facts.staleLock.isEmpty()) {
            facts.staleLock = Q(lock.path);
        }
    }
    const DeviceFile file = LookAtDevice(device);
    facts.group = Q(file.group);
    // Without a group there is no membership to ask about, so groupNeedsNewLogin keeps its false.
    if (!file.group.empty()) {
        const OpenPermission permission = PermissionToOpen(device, file.group);
        facts.groupNeedsNewLogin = permission.memberOfDeviceGroup && !permission.groupInThisLogin;
    }
    return facts;
}

QString PortCheckTitle(const PortCheck& check) {
    if (check.name == "device") {
        return QCoreApplication::translate("PortFindings", "Пристрій");
    }
    if (check.name == "access") {
        return QCoreApplication::translate("PortFindings", "Доступ");
    }
    if (check.name == "in use") {
        return QCoreApplication::translate("PortFindings", "Зайнятість");
    }
    if (check.name == "line") {
        return QCoreApplication::translate("PortFindings", "Лінія");
    }
    return Q(check.name);  // brltty, ModemManager: the programs' own names
}

// A failed check always gets some advice: names not handled below, "line" among them, reach the
// general text about the cable at the end.
QString PortAdvice(const PortCheck& check, const PortAdviceFacts& facts) {
    if (check.outcome != CheckOutcome::Failed) {
        return {};
    }
    if (check.name == "device") {
        return QCoreApplication::translate(
                   "PortFindings",
                   "Перевірте кабель: адаптер має бути підʼєднаний до компʼютера, а кабель — до "
                   "гнізда програмування станції. Потім виберіть пристрій адаптера в меню "
                   "кнопки «%1» (права кнопка миші або клавіша контекстного меню).")
            .arg(facts.button);
    }
    if (check.name == "access") {
        return AccessAdvice(facts);
    }
    if (check.name == "in use") {
        return InUseAdvice(facts);
    }
    if (check.name == "brltty") {
        return QCoreApplication::translate(
            "PortFindings",
            "Програма brltty (для брайлівських дисплеїв) забирає собі адаптери з такою "
            "мікросхемою. Якщо брайлівського дисплея тут немає, попросіть адміністратора "
            "видалити brltty, потім відʼєднайте кабель і підʼєднайте знову.");
    }
    if (check.name == "ModemManager") {
        return QCoreApplication::translate(
                   "PortFindings",
                   "ModemManager перевіряє кожен щойно підʼєднаний адаптер і може тримати його "
                   "кілька секунд. Зачекайте трохи й натисніть «%1» ще раз. Якщо мобільного "
                   "модема тут немає, адміністратор може вимкнути ModemManager.")
            .arg(facts.button);
    }
    return QCoreApplication::translate(
               "PortFindings",
               "Перевірте кабель і його зʼєднання зі станцією, потім натисніть «%1» ще раз.")
        .arg(facts.button);
}

// Cuts the text into paths and the stretches between them, escaping each piece on its own. The
// pattern also accepts the Windows device prefix, as in \\.\COM3. Match positions count characters
// of the raw text, so escaping and joining must come after the cutting.
QString KeepPathsWhole(const QString& text) {
    // A path: a slash and what follows up to a blank, a comma, a bracket or a quote; a
    // full stop or colon that ends it belongs to the sentence.
    static const QRegularExpression kPath(QStringLiteral(R"((?:\\\\\.\\|/)[^\s,;()\[\]"«»]+)"));
    QString html;
    qsizetype done = 0;
    for (auto it = kPath.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString path = match.captured();
        // The pattern lets full stops and colons through because they may stand inside a path;
        // only those at its end are given back to the sentence.
        while (path.endsWith(QLatin1Char('.')) || path.endsWith(QLatin1Char(':'))) {
            path.chop(1);
        }
        html += text.mid(done, match.capturedStart() - done).toHtmlEscaped();
        html += JoinPath(path).toHtmlEscaped();
        // Counts the shortened path, so the punctuation cut off is copied with the next stretch.
        // In "Cannot open /dev/ttyUSB0: busy" the match starts at 12 and is 13 long with its
        // colon; the path is 12, done becomes 24, and ": busy" follows.
        done = match.capturedStart() + path.size();
    }
    html += text.mid(done).toHtmlEscaped();
    return html;
}

// Line breaks in the reason become <br> after KeepPathsWhole has run, since it would escape the
// tag if it were put in earlier.
QString OpenFailureBoxText(const OpenError& open, const std::vector<PortCheck>& checks,
                           const PortAdviceFacts& facts) {
    // Looked up before the reason is worded, because the access paragraph below already gives the
    // group's advice and the reason would otherwise repeat it.
    const bool accessFailed = std::any_of(checks.begin(), checks.end(), [](const PortCheck& c) {
        return c.name == "access" && c.outcome == CheckOutcome::Failed;
    });
    // The group's advice comes with the access check, when that failed.
    const std::string reason =
        OpenFailureText(open.portName, open.device, open.reason, open.accessDenied && !accessFailed,
                        open.accessByDialoutGroup);
    // The reason first, as the window has always begun this box.
    QString html = KeepPathsWhole(Q(reason)).replace('\n', QStringLiteral("<br>"));
    bool anyFailed = false;
    for (const PortCheck& check : checks) {
        if (check.outcome != CheckOutcome::Failed) {
            continue;
        }
        anyFailed = true;
        // The four values are filled in by one arg() call, so a percent sign in a finding is not
        // taken for a place to fill. Each value is escaped before it goes into the markup.
        html += QStringLiteral("<p><b>%1.</b> %2<br>%3 %4</p>")
                    .arg(PortCheckTitle(check).toHtmlEscaped(),
                         KeepPathsWhole(Q(check.finding.Spoken())),
                         QCoreApplication::translate("PortFindings", "Що зробити:").toHtmlEscaped(),
                         KeepPathsWhole(PortAdvice(check, facts)));
    }
    // Covers an empty list of checks as well as one where none failed, so the box still ends with
    // something to do.
    if (!anyFailed) {
        html += QStringLiteral("<p>") +
                QCoreApplication::translate(
                    "PortFindings", "Перевірте кабель і адаптер, потім натисніть «%1» ще раз.")
                    .arg(facts.button)
                    .toHtmlEscaped() +
                QStringLiteral("</p>");
    }
    return html;
}

}  // namespace de4
