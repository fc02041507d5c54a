// What a card says: the sheet as the window shows it in each band, the hash with the
// password masked or whole, a journal line whose image was changed after it was written,
// the changes against the backup and the verify of a programming, and texts that would
// hide a control character.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>

#include "card/CardContent.h"
#include "card/CardFixtures.h"
#include "sheet/SheetFields.h"
#include "sheet/SheetTesting.h"

namespace de4::card {
namespace {

using namespace test;

// Drops the mark of each line, so one EXPECT_EQ checks titles, values, their number and their
// order together.
std::vector<std::pair<QString, QString>> Pairs(const std::vector<Line>& lines) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const Line& line : lines) {
        pairs.emplace_back(line.title, line.value);
    }
    return pairs;
}

// Gives the first line with exactly this title, or nullptr when there is none. The result points
// into the vector passed in, so the card must outlive it; the tests keep the card in a local for
// that reason.
const Line* Find(const std::vector<Line>& lines, const QString& title) {
    for (const Line& line : lines) {
        if (line.title == title) {
            return &line;
        }
    }
    return nullptr;
}

// ---- the sheet ----

TEST(CardSheet, VhfShowsEverySettingTheChannelGridAndTheToneBoxes) {
    card::CardFacts facts = FixedFacts();
    facts.image = SampleImage();
    const SheetView sheet = MakeStationCard(facts).sheet;
    // Order counts here as much as text: the password has to come last, because other tests reach
    // it through settings.back().
    const std::vector<std::pair<QString, QString>> settings = {
        {"РІВЕНЬ ПШ ,0..7", "3"},
        {"РІВЕНЬ ПОТУЖНОСТІ,0..7", "5"},
        {"РІВЕНЬ ГУЧНОСТІ,0..7", "4"},
        {"НОМЕР ОК,1..6, 0-БЕЗ ОК", "2"},
        {"ЧАС ПРМ,1..19,С", "12 с"},
        {"ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,С", "90 с"},
        {"ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C", "2.5 с"},
        {"КІЛЬКІСТЬ КАНАЛІВ,1..170", "6"},
        {"ПАРОЛЬ", "******"},
    };
    EXPECT_EQ(Pairs(sheet.settings), settings);
    EXPECT_EQ(sheet.band.title, "Радіостанція");
    EXPECT_EQ(sheet.band.value, "УКХ");
    EXPECT_EQ(sheet.settingsGroup, "ПАРАМЕТРИ");
    EXPECT_EQ(sheet.settingsHeadings, (std::array<QString, 2>{"НАЗВА", "ЗНАЧЕННЯ"}));
    EXPECT_EQ(sheet.rangeTitle, "МЕЖІ ДІАПАЗОНУ ЧАСТОТ");
    EXPECT_EQ(sheet.channelHeadings, (std::array<QString, 3>{"ЧАСТОТА", "ПРИЙОМУ", "ПЕРЕДАЧІ"}));
    ASSERT_EQ(sheet.channels.size(), 6u);
    EXPECT_EQ(sheet.channels[2], (std::array<QString, 3>{"КАНАЛ 3", "152550 кГц", "153050 кГц"}));
    // The blank before КАНАЛ 4 belongs to the expected caption, while КАНАЛ 3 has none; trimming
    // either side would break the match. Channel 3 transmits 500 kHz above its receive frequency
    // and channel 4 uses 153225 for both, so the two columns are told apart at least once.
    EXPECT_EQ(sheet.channels[3], (std::array<QString, 3>{" КАНАЛ 4", "153225 кГц", "153225 кГц"}));
    EXPECT_TRUE(sheet.workingFrequencies.isEmpty());

    EXPECT_EQ(sheet.transmit.title, "Передача тонального виклику");
    EXPECT_EQ(sheet.receive.title, "Прийом тонального виклику");
    QStringList boxes;
    // Flattens both groups into one list, transmit first, with "x" for a ticked box and "." for an
    // empty one. The groups are ticked differently (2100 and 1000 against 2100 and 700), so a card
    // that swapped them would fail.
    for (const ToneGroup* group : {&sheet.transmit, &sheet.receive}) {
        for (const ToneBox& box : group->boxes) {
            boxes << (box.checked ? "x " : ". ") + box.caption + " " + box.label;
        }
    }
    EXPECT_EQ(boxes, QStringList({"x 2100 РЕМ", ". 1400 ДСП", "x 1000 ЛОК", ". 700 ДНЦ",
                                  "x 2100 РЕМ", ". 1400 ДСП", ". 1000 ЛОК", "x 700 ДНЦ"}));
}

TEST(CardSheet, HfShowsTheWorkingFrequenciesInsteadOfTheGridAndHidesTheChannelCount) {
    const SheetView sheet = MakeStationCard(HfFileFacts()).sheet;
    EXPECT_EQ(sheet.band.value, "КХ");
    EXPECT_TRUE(sheet.channels.empty());
    EXPECT_TRUE(sheet.rangeTitle.isEmpty());
    EXPECT_EQ(sheet.workingFrequencies, " РОБОЧІ ЧАСТОТИ___2130кГц і 2150кГц");
    // One fewer than the nine settings of the VHF sheet. The loop below proves that the missing
    // one is the channel count, and the check after it that the password still closes the list.
    ASSERT_EQ(sheet.settings.size(), 8u);
    for (const Line& line : sheet.settings) {
        EXPECT_NE(line.title, "КІЛЬКІСТЬ КАНАЛІВ,1..170");
    }
    EXPECT_EQ(sheet.settings.back().title, "ПАРОЛЬ");
}

// The card takes the window's captions from the sheet model; the window's form holds
// them too, and both must say the same.
std::map<QString, QString> FormTexts() {
    // The path is joined at compile time from the source folder macro, so the test reads the form
    // in the source tree and not a copy beside the binary.
    QFile form(QStringLiteral(DE4_SOURCE_DIR "/src/ui/MainForm.ui"));
    EXPECT_TRUE(form.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&form);
    std::map<QString, QString> texts;
    // A stack of the widgets now open. Widgets nest in a form, so a text belongs to the innermost
    // one, the last name in the list. Start and end tags pair up in any XML the reader accepts, so
    // removeLast never meets an empty list.
    QStringList widgets;
    // The string element doesn't name its property, so the name is kept from the property element
    // opened before it.
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            widgets << xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            widgets.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
            property = xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("string") &&
                   (property == "text" || property == "title") && !widgets.isEmpty()) {
            // readElementText also consumes the closing tag of the string, which leaves the widget
            // stack as it was. A widget with both a text and a title would keep whichever comes
            // later.
            texts[widgets.last()] = xml.readElementText();
        }
    }
    // atEnd() is also true once the reader has hit an error, so the loop ends quietly on a
    // malformed form; only this check tells that from a complete read.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

TEST(CardSheet, SaysWhatTheWindowsFormSays) {
    const std::map<QString, QString> form = FormTexts();
    const auto text = [&form](const char* widget) {
        const auto it = form.find(QString::fromLatin1(widget));
        // A widget missing from the form yields a text no card shows, so the comparison fails and
        // names the cause. An empty string could match a field that the card left empty.
        return it != form.end() ? it->second : QStringLiteral("(no such widget)");
    };
    card::CardFacts facts = FixedFacts();
    facts.image = SampleImage();
    const SheetView vhf = MakeStationCard(facts).sheet;
    EXPECT_EQ(vhf.settingsGroup, text("GroupBox3"));
    EXPECT_EQ(vhf.rangeTitle, text("Label10"));
    EXPECT_EQ(vhf.rangeText, text("Label11"));
    EXPECT_EQ(MakeStationCard(HfFileFacts()).sheet.workingFrequencies, text("Label1"));
    EXPECT_EQ(vhf.band.title, text("GroupBox1"));
    EXPECT_EQ(vhf.band.value, text("RadioButton1"));
    EXPECT_EQ(MakeStationCard(HfFileFacts()).sheet.band.value, text("RadioButton2"));
    EXPECT_EQ(vhf.transmit.title, text("GroupBox7"));
    EXPECT_EQ(vhf.receive.title, text("GroupBox8"));
    // Captions and labels are numbered on through both groups. For i = 2 the transmit box is
    // compared with CheckBox3 and Label4, the receive box with CheckBox7 and Label8; labels start
    // at 2 because Label1 holds the working frequencies.
    for (int i = 0; i < 4; ++i) {
        const auto box = static_cast<std::size_t>(i);
        EXPECT_EQ(vhf.transmit.boxes[box].caption,
                  text(("CheckBox" + std::to_string(1 + i)).c_str()));
        EXPECT_EQ(vhf.receive.boxes[box].caption,
                  text(("CheckBox" + std::to_string(5 + i)).c_str()));
        EXPECT_EQ(vhf.transmit.boxes[box].label, text(("Label" + std::to_string(2 + i)).c_str()));
        EXPECT_EQ(vhf.receive.boxes[box].label, text(("Label" + std::to_string(6 + i)).c_str()));
    }
}

// ---- the hash ----

TEST(CardHash, MaskedUnlessThePasswordIsShownAndSaysWhichItIs) {
    card::CardFacts facts = FixedFacts();
    facts.image = SampleImage();
    const StationCard masked = MakeStationCard(facts);
    // Nothing but this flag differs between the two cards, so any difference in hash or caption
    // comes from it.
    facts.showPassword = true;
    const StationCard shown = MakeStationCard(facts);

    // The expected hashes come from the journal's own functions, which ties the card to what the
    // journal computes and not to a constant that would go stale with the sample image.
    EXPECT_EQ(masked.hash.hex, journal::MaskedImageSha256(SampleImage()));
    EXPECT_EQ(shown.hash.hex, journal::ImageSha256(SampleImage()));
    EXPECT_NE(masked.hash.hex, shown.hash.hex);
    EXPECT_NE(masked.hash.caption, shown.hash.caption);
    EXPECT_TRUE(masked.hash.caption.contains("прихованим паролем"));
    EXPECT_TRUE(masked.hash.trusted);
    EXPECT_EQ(masked.sheet.settings.back().value, "******");
    EXPECT_EQ(shown.sheet.settings.back().value, "250417");
    // Two stations that differ only in the password have one masked hash.
    facts.showPassword = false;
    // Changes one byte inside the password. The whole images now differ, yet the masked hash must
    // stay the same, since otherwise it would tell something about the password it hides.
    facts.image = Changed(SampleImage(), OffsetOf("Password[5..6]"), 0x99);
    EXPECT_EQ(MakeStationCard(facts).hash.hex, masked.hash.hex);
}

TEST(CardHash, AJournalLineWhoseImageWasChangedIsNotVouchedFor) {
    std::vector<journal::Entry> lines = ProgrammingLines();
    // Taken before the image changes. Changing the image leaves recordedSha256 alone, and that
    // disagreement between the two is what the card has to notice.
    const QString recorded = lines[1].recordedSha256;
    lines[1].image = Changed(*lines[1].image, OffsetOf("SquelchLevel"), 7);  // after writing

    card::CardFacts facts = ProgrammingFacts(1, lines);
    const StationCard masked = MakeStationCard(facts);
    EXPECT_FALSE(masked.hash.trusted);
    EXPECT_TRUE(masked.hash.warning.contains("не відповідає"));
    // With the password masked the recorded hash of the whole image would give it away.
    EXPECT_TRUE(masked.hash.details.empty());
    EXPECT_FALSE(masked.hash.caption.isEmpty());

    facts.showPassword = true;
    const StationCard shown = MakeStationCard(facts);
    EXPECT_FALSE(shown.hash.trusted);
    // With the password shown the recorded hash may appear: it stands as the one detail, marked
    // Bad, while hash.hex is that of the image as it is now. The reader can then see both and that
    // they differ.
    ASSERT_EQ(shown.hash.details.size(), 1u);
    EXPECT_EQ(shown.hash.details[0].value, recorded);
    EXPECT_EQ(shown.hash.details[0].mark, Mark::Bad);
    EXPECT_NE(shown.hash.hex, recorded);

    lines[1].recordedSha256.clear();  // a line that records an image and no hash
    EXPECT_FALSE(MakeStationCard(ProgrammingFacts(1, lines)).hash.trusted);
    // The untouched lines are the control: a card that vouched for nothing would pass every check
    // above but not this one.
    EXPECT_TRUE(MakeStationCard(ProgrammingFacts(1)).hash.trusted);
}

// ---- the changes and the verify ----

struct RunCase {
    const char* name;
    // Edits the lines in place, and may also remove some, before the card's facts are made from
    // them.
    std::function<void(std::vector<journal::Entry>&)> change;  // applied to the lines
    std::size_t index;                                         // the card's line
    std::vector<std::array<QString, 3>> rows;                  // the changes
    QString summary;                                           // part of it; "" for none
    // Compared only when a summary text is expected; for a row with "" it has no effect.
    Mark summaryMark;
    QString verify;  // part of the verify's value
    Mark verifyMark;
};

// Holds no state of its own. Each row starts from fresh ProgrammingLines, so what one row changes
// can't reach the next.
class CardRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(CardRuns, SayWhatChangedAgainstTheBackupAndWhatTheVerifyFound) {
    const RunCase& c = GetParam();
    std::vector<journal::Entry> lines = ProgrammingLines();
    // Has to run before the facts are made, because the index counts in the changed list. NoBackup
    // erases the first line, so its program line stands at 0 and not at 1.
    c.change(lines);
    const StationCard card = MakeStationCard(ProgrammingFacts(c.index, lines));
    std::vector<std::array<QString, 3>> rows;
    for (const ChangeRow& row : card.changes.rows) {
        rows.push_back({row.field, row.before, row.after});
    }
    EXPECT_EQ(rows, c.rows);
    // contains("") is true for any text, so a row that expects no summary needs its own check that
    // the value is empty.
    if (c.summary.isEmpty()) {
        EXPECT_TRUE(card.changes.summary.value.isEmpty())
            << card.changes.summary.value.toStdString();
    } else {
        EXPECT_TRUE(card.changes.summary.value.contains(c.summary))
            << card.changes.summary.value.toStdString();
        EXPECT_EQ(card.changes.summary.mark, c.summaryMark);
    }
    const Line* verify = Find(card.record, "Перевірка");
    // Stops the test here when the line is missing, as the checks below follow the pointer.
    ASSERT_NE(verify, nullptr);
    EXPECT_TRUE(verify->value.contains(c.verify)) << verify->value.toStdString();
    EXPECT_EQ(verify->mark, c.verifyMark);
}

// What the sample programming changes: the squelch from 6 to 3, and the password. The password's
// row reads the same on both sides because both values are masked, but it must still be listed, or
// the change would go unseen.
const std::vector<std::array<QString, 3>> kProgrammed = {{"РІВЕНЬ ПШ ,0..7", "6", "3"},
                                                         {"ПАРОЛЬ", "******", "******"}};

// The first three rows choose the program, verify and backup line of one untouched run and expect
// the same result, so a card made from any of the three tells the whole run. The later rows each
// disturb one part of the run and leave the rest alone.
INSTANTIATE_TEST_SUITE_P(
    Programming, CardRuns,
    ::testing::Values(RunCase{"ProgramLine", [](auto&) {}, 1, kProgrammed, "", Mark::Plain,
                              "станція містить записане", Mark::Plain},
                      RunCase{"VerifyLine", [](auto&) {}, 2, kProgrammed, "", Mark::Plain,
                              "станція містить записане", Mark::Plain},
                      RunCase{"BackupLine", [](auto&) {}, 0, kProgrammed, "", Mark::Plain,
                              "станція містить записане", Mark::Plain},
                      RunCase{"NothingChanged",
                              [](auto& l) {
                                  l[0].image = l[1].image;
                                  // Going through AsRead makes the difference to
                                  // BackupImageChanged below, which changes the image alone and
                                  // gets a summary marked Bad. Here the backup is accepted, and
                                  // the summary can plainly say that nothing changed.
                                  l[0] = AsRead(l[0]);
                              },
                              1,
                              {},
                              "змін немає",
                              Mark::Plain,
                              "станція містить записане",
                              Mark::Plain},
                      RunCase{"NoBackup",
                              [](auto& l) { l.erase(l.begin()); },
                              0,
                              {},
                              "не зчитано",
                              Mark::Plain,
                              "станція містить записане",
                              Mark::Plain},
                      RunCase{"BackupImageChanged",
                              [](auto& l) {
                                  // The backup's volume becomes 7 while the programmed image has
                                  // 4, which adds a third row, 7 to 4. The rows are still shown,
                                  // but the summary marks the backup they are measured against as
                                  // unconfirmed.
                                  l[0].image = Changed(*l[0].image, OffsetOf("VolumeLevel"), 7);
                              },
                              1,
                              {{"РІВЕНЬ ПШ ,0..7", "6", "3"},
                               {"РІВЕНЬ ГУЧНОСТІ,0..7", "7", "4"},
                               {"ПАРОЛЬ", "******", "******"}},
                              "не підтверджено",
                              Mark::Bad,
                              "станція містить записане",
                              Mark::Plain},
                      RunCase{"NotVerified", [](auto& l) { l.pop_back(); }, 1, kProgrammed, "",
                              Mark::Plain, "не виконувалася", Mark::Plain},
                      RunCase{"VerifyDiffers",
                              [](auto& l) {
                                  l[2].matches = false;
                                  // The card lists these names in this order, joined by a comma
                                  // and a blank, after the text that the station holds something
                                  // else.
                                  l[2].differs = {"squelch", "ch1_rx"};
                              },
                              1, kProgrammed, "", Mark::Plain,
                              "станція містить інше: squelch, ch1_rx", Mark::Bad},
                      RunCase{"VerifyReadFailed",
                              [](auto& l) {
                                  l[2].outcome = journal::Outcome::StationUnavailable;
                                  l[2].message = "Радіостанція недоступна!";
                                  // A verify that couldn't read the station has no result either
                                  // way, so matches is emptied and not set to false. The card then
                                  // quotes the message as the reason and doesn't claim a
                                  // difference.
                                  l[2].matches.reset();
                              },
                              1, kProgrammed, "", Mark::Plain,
                              "не вдалося: Радіостанція недоступна!", Mark::Bad}),
    test::RowName());

// The lines a front end's observer hands over as they are made carry no recorded hash:
// FactsOfNewLines gives them the journal's, so that the card vouches for them.
std::vector<journal::Entry> AsMadeHere(std::vector<journal::Entry> lines) {
    // Works on its own copy of the lines, so the caller can still compare ids and labels with the
    // list it gets back.
    for (journal::Entry& line : lines) {
        line.recordedSha256.clear();
    }
    return lines;
}

TEST(CardOfNewLines, AProgrammingsCardIsItsProgramLineWithBackupAndVerify) {
    const std::vector<journal::Entry> lines = AsMadeHere(ProgrammingLines());
    const std::optional<CardFacts> facts = FactsOfNewLines(lines);
    ASSERT_TRUE(facts.has_value());
    ASSERT_TRUE(facts->line.has_value());
    // Of the three lines the program line is chosen, though it is neither first nor last; the
    // backup and the verify only add to its card.
    EXPECT_EQ(facts->line->id, lines[1].id);
    EXPECT_EQ(facts->label, lines[1].label);
    const StationCard card = MakeStationCard(*facts);
    // The same cleared hash leaves a card untrusted when the facts come from ProgrammingFacts, as
    // the hash test above shows. Here FactsOfNewLines has to fill it in, and the summary's mark
    // below shows whether the backup was accepted too.
    EXPECT_TRUE(card.hash.trusted) << card.hash.warning.toStdString();
    EXPECT_EQ(card.changes.rows.size(), kProgrammed.size());
    EXPECT_NE(card.changes.summary.mark, Mark::Bad) << card.changes.summary.value.toStdString();
    EXPECT_TRUE(Find(card.record, "Перевірка")->value.contains("станція містить записане"));
}

TEST(CardOfNewLines, AReadOutsCardIsItsLineAndALineWithoutImageGivesNone) {
    std::vector<journal::Entry> lines = AsMadeHere(ProgrammingLines());
    // A list with the backup line alone stands for a plain read-out: it gets a card of its own,
    // with no program line in the facts.
    const std::optional<CardFacts> read = FactsOfNewLines({lines[0]});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->line->id, lines[0].id);
    EXPECT_FALSE(read->program.has_value());
    EXPECT_TRUE(MakeStationCard(*read).hash.trusted);

    lines[0].image.reset();
    lines[0].outcome = journal::Outcome::StationUnavailable;
    // With no image there is nothing to show on a sheet, so no facts come back and the caller has
    // to test the optional. An empty list ends the same way.
    EXPECT_FALSE(FactsOfNewLines({lines[0]}).has_value());
    EXPECT_FALSE(FactsOfNewLines({}).has_value());
}

TEST(CardRecord, AFileIsNoProgrammingAndNamesWhoMadeTheCardAndWhen) {
    card::CardFacts facts = FixedFacts();
    facts.image = SampleImage();
    facts.source = "/home/olena/sheets/s7.dat";
    const StationCard card = MakeStationCard(facts);
    EXPECT_TRUE(card.changes.rows.empty());
    EXPECT_TRUE(card.changes.summary.value.contains("не застосовно"));
    EXPECT_TRUE(card.changes.backup.value.isEmpty());
    ASSERT_NE(Find(card.record, "Дата і час"), nullptr);
    // Only the start is compared, since a file's card may say more after the time. The card of a
    // journal line, in the next test, has its time compared whole.
    EXPECT_TRUE(
        Find(card.record, "Дата і час")->value.startsWith("2026-12-23 22:36:14 (UTC+02:00)"));
    EXPECT_EQ(Find(card.record, "Користувач")->value, "olena");
    EXPECT_EQ(Find(card.record, "Комп’ютер")->value, "bench-2");
    EXPECT_EQ(Find(card.record, "Адаптер")->value, "—");
    EXPECT_EQ(Find(card.record, "Джерело")->value, "/home/olena/sheets/s7.dat");
    EXPECT_EQ(card.label.value, "— (без мітки)");
}

TEST(CardRecord, AJournalLineGivesItsOwnTimeBenchAdapterAndId) {
    const StationCard card = MakeStationCard(ProgrammingFacts(1));
    EXPECT_EQ(card.label.value, "пост-3 Relay B");
    EXPECT_EQ(Find(card.record, "Обмін")->value, "програмування: Програмування завершено");
    // One second later than the time on the file's card above, so the line's own time can't be
    // mistaken for that one.
    EXPECT_EQ(Find(card.record, "Дата і час")->value, "2026-12-23 22:36:15 (UTC+02:00)");
    EXPECT_EQ(Find(card.record, "Адаптер")->value, "/dev/ttyUSB0, серійний номер A50285BI");
    EXPECT_EQ(Find(card.record, "Програма")->value, "de4tool 1.0.0");
    EXPECT_EQ(Find(card.record, "Рядок журналу")->value, "2d0f4a51-1111-4111-8111-11111111111b");
    EXPECT_EQ(Find(card.record, "Файл")->value, "/home/olena/sheets/post-3.dat");
    EXPECT_TRUE(card.changes.backup.value.endsWith("20261223-223614-пост-3_Relay_B.dat"));
}

TEST(CardRecord, AFailedProgrammingSaysSoInRed) {
    std::vector<journal::Entry> lines = ProgrammingLines();
    lines[1].outcome = journal::Outcome::StationUnavailable;
    lines[1].message = "Радіостанція недоступна!";
    // Takes the verify away, so the run ends with the failed programming and the mark must come
    // from that line alone.
    lines.pop_back();
    const StationCard card = MakeStationCard(ProgrammingFacts(1, lines));
    const Line* exchange = Find(card.record, "Обмін");
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->value, "програмування: Радіостанція недоступна!");
    EXPECT_EQ(exchange->mark, Mark::Bad);
}

TEST(CardText, ControlCharactersAreWrittenOutNotHidden) {
    // Each character is written as \x and its code in capital hex, with at least two digits: a
    // line feed gives \x0A, U+2028 gives \x2028. The last two are built from QChar because the
    // narrow literal is read as UTF-8, where a lone byte 0x85 is not a character.
    EXPECT_EQ(Printable("пост\n7\t\x7F" + QString(QChar(0x85)) + QString(QChar(0x2028)) + "x"),
              "пост\\x0A7\\x09\\x7F\\x85\\x2028x");
    card::CardFacts facts = ProgrammingFacts(1);
    // Sets one text on the journal line and one on the facts, so both ways into the card are shown
    // to be escaped. CR and LF are written out one by one, as \x0D\x0A.
    facts.line->context.user = "olena\r\nroot";
    facts.label = "a\nb";
    const StationCard card = MakeStationCard(facts);
    EXPECT_EQ(card.label.value, "a\\x0Ab");
    EXPECT_EQ(Find(card.record, "Користувач")->value, "olena\\x0D\\x0Aroot");
}

}  // namespace
}  // namespace de4::card
