// Cards and fleet summaries as PDF files, read back with poppler as a reader would: every
// title and value in the text, every word inside the margins, the fonts embedded, and the
// page alike to a reviewed picture of it region by region.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>

#include "card/CardContent.h"
#include "card/CardFixtures.h"
#include "card/CardPdf.h"
#include "card/RegionCompare.h"
#include "sheet/SheetTesting.h"
#include "support/Poppler.h"

namespace de4::card {
namespace {

using namespace test;

// At 72 dots to the inch one pixel is one PDF point, so pixel positions in these tests can be read
// as points on the page.
constexpr int kPictureDpi = 72;
// 15 mm in points: 15 / 25.4 * 72 is about 42.5.
constexpr double kMarginPoints = 15 / 25.4 * 72;

// Takes its argument by value, because remove() edits the string in place. Line breaks and form
// feeds go as well as blanks, so texts match across wrapped lines.
QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// A document written to a file of the test's.
class Rendered {
  public:
    explicit Rendered(const CardDocument& document) {
        const RenderedPdf pdf = RenderPdf(document);
        pages = pdf.pages;
        // The file object is local to the constructor, so it is flushed and closed by the time the
        // constructor returns and poppler can read the whole document.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf.bytes);
    }
    // Must stay declared before path, whose initializer asks it for a file name; members are
    // initialized in the order of declaration. The folder is deleted with this object, so it has
    // to live as long as anything reads the PDF.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("card.pdf"));
    int pages = 0;
};

// The empty optional stands where a fleet document has its summary, so the pages hold the card
// alone.
CardDocument OneCard(const StationCard& card) {
    return {QStringLiteral("card"), QStringLiteral("tests"), std::nullopt, {card}};
}

// Whether a line of the page holds `title` and `value` one after the other (blanks left
// out: pdftotext lays them out as it measures them), or, for a value wrapped over lines,
// both anywhere in its text.
::testing::AssertionResult HasPair(const QString& layoutText, const QString& rawText,
                                   const QString& title, const QString& value) {
    // Title and value are joined before the blanks go: "НОМЕР ОК,1..6, 0-БЕЗ ОК" with "2" is
    // sought as "НОМЕРОК,1..6,0-БЕЗОК2". Other text may stand on the same line, as the match is
    // for a part of it.
    const QString pair = Squeezed(title + value);
    for (const QString& line : layoutText.split('\n')) {
        if (Squeezed(line).contains(pair)) {
            return ::testing::AssertionSuccess();
        }
    }
    // Only a value over 40 characters may be found away from its title. A shorter one has to share
    // the title's line, or a value printed beside the wrong title would pass.
    if (value.size() > 40 && Squeezed(rawText).contains(Squeezed(title)) &&
        Squeezed(rawText).contains(Squeezed(value))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no line holds \"" << (title + ' ' + value).left(200).toStdString() << '"';
}

// The text of the pages as laid out, without what stands on every page (the footer) and
// what heads each page after the first (the card's title and its label on one line), so
// that a text going on over pages reads as one once its blanks are left out.
QString BodyText(const QString& pdf, const QString& footer) {
    // pdftotext ends a page with a form feed, which gives one piece per page and an empty one
    // after the last.
    QStringList pages = PdfText(pdf).split('\f');
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QStringList lines;
        int heads = i == 0 ? 0 : 2;
        for (const QString& line : pages[i].split('\n')) {
            // Blank lines and the footer are skipped before the heads are counted; otherwise they
            // would use up the two lines to drop, and part of the card's title or label would stay
            // in the body.
            if (line.trimmed().isEmpty() || line.simplified() == footer) {
                continue;
            }
            if (heads > 0) {
                --heads;
                continue;
            }
            lines << line;
        }
        pages[i] = lines.join('\n');
    }
    return pages.join('\n');
}

// Every text the card shows, found on its pages.
void ExpectEveryText(const StationCard& card, const QString& pdf) {
    // Two readings of the same pages: the layout keeps columns on their line, which the pairs
    // need, and the body text joins the pages, which texts that wrap or run over need.
    const QString layout = PdfText(pdf);
    const QString raw = BodyText(pdf, card.footer);
    // An empty text is contained in anything, so fields that a card leaves empty, such as the
    // frequency range of an HF card, pass without a case of their own.
    const auto has = [&](const QString& text) {
        EXPECT_TRUE(Squeezed(raw).contains(Squeezed(text))) << text.left(200).toStdString();
    };
    has(card.title);
    EXPECT_TRUE(HasPair(layout, raw, card.label.title, card.label.value));
    has(card.hash.caption);
    // Compared without squeezing, so the hash must stand on one line unbroken, ready to be copied.
    EXPECT_TRUE(layout.contains(card.hash.hex));
    EXPECT_TRUE(layout.contains(card.hash.hex.left(8)));
    has(card.hash.warning);
    for (const Line& line : card.hash.details) {
        EXPECT_TRUE(HasPair(layout, raw, line.title, line.value));
    }
    const SheetView& sheet = card.sheet;
    for (const QString& text : {sheet.band.title, sheet.band.value, sheet.settingsGroup,
                                sheet.rangeTitle, sheet.rangeText, sheet.workingFrequencies}) {
        has(text);
    }
    EXPECT_TRUE(HasPair(layout, raw, sheet.settingsHeadings[0], sheet.settingsHeadings[1]));
    for (const Line& line : sheet.settings) {
        EXPECT_TRUE(HasPair(layout, raw, line.title, line.value));
    }
    for (const auto& row : sheet.channels) {
        EXPECT_TRUE(HasPair(layout, raw, row[0], row[1] + ' ' + row[2]));
    }
    // An HF card has no channels and so no grid, and its headings must not be demanded.
    if (!sheet.channels.empty()) {
        const auto& h = sheet.channelHeadings;
        EXPECT_TRUE(HasPair(layout, raw, h[0], h[1] + ' ' + h[2]));
    }
    // Gathers the boxes of both groups and cuts the string in two only because HasPair takes two
    // arguments. HasPair joins the halves again, so one line must hold all the boxes, transmit
    // before receive. With these captions the halves have 27 characters each, too few for the
    // looser search.
    QString tones;
    for (const ToneGroup* group : {&sheet.transmit, &sheet.receive}) {
        has(group->title);
        for (const ToneBox& box : group->boxes) {
            tones +=
                (box.checked ? QStringLiteral("☒ ") : QStringLiteral("☐ ")) + box.caption + ' ';
        }
    }
    EXPECT_TRUE(HasPair(layout, raw, tones.left(tones.size() / 2), tones.mid(tones.size() / 2)));
    has(card.changes.title);
    for (const ChangeRow& row : card.changes.rows) {
        EXPECT_TRUE(HasPair(layout, raw, row.field, row.before + ' ' + row.after));
    }
    has(card.changes.summary.value);
    // The backup line is demanded only when it has a value, as a card made from a file has none.
    EXPECT_TRUE(card.changes.backup.value.isEmpty() ||
                HasPair(layout, raw, card.changes.backup.title, card.changes.backup.value));
    for (const Line& line : card.record) {
        EXPECT_TRUE(HasPair(layout, raw, line.title, line.value));
    }
    EXPECT_TRUE(layout.contains(card.footer));
}

void ExpectInsideMargins(const QString& pdf) {
    const PdfWords words = WordsOf(pdf);
    // An empty or unreadable page has no words, and the loop below would then pass without
    // checking anything.
    ASSERT_GT(words.words.size(), 50u);
    for (const WordBox& w : words.words) {
        // One point of slack on each side allows for rounding in the measured boxes, so the left
        // limit is about 41.5 points.
        EXPECT_GE(w.xMin, kMarginPoints - 1) << w.word.toStdString() << " on page " << w.page;
        EXPECT_GE(w.yMin, kMarginPoints - 1) << w.word.toStdString() << " on page " << w.page;
        EXPECT_LE(w.xMax, words.pageWidth - kMarginPoints + 1) << w.word.toStdString();
        EXPECT_LE(w.yMax, words.pageHeight - kMarginPoints + 1) << w.word.toStdString();
    }
}

void ExpectFontsEmbedded(const QString& pdf) {
    const std::vector<PdfFont> fonts = PdfFonts(pdf);
    ASSERT_FALSE(fonts.empty());
    for (const PdfFont& font : fonts) {
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
        // Without a map to Unicode the page would look right, but its text could not be searched
        // or copied.
        EXPECT_TRUE(font.unicode) << font.name.toStdString() << " cannot be copied as text";
        EXPECT_TRUE(font.name.startsWith("NimbusSans") || font.name.startsWith("DejaVuSans"))
            << font.name.toStdString() << " is not a font the package depends on";
    }
}

// Pixels of the clear red that marks what must not be taken as good.
int RedPixels(const QImage& image, const QRect& area) {
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    // The area must lie within the image, since pixel() has no valid result outside it.
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Counts (200, 30, 30) but not black, nor a pale edge such as (220, 130, 130), so soft
            // edges of red letters add little and black text adds nothing.
            red += qRed(p) > 140 && qGreen(p) < 90 && qBlue(p) < 90 ? 1 : 0;
        }
    }
    return red;
}

// The page alike to its reviewed picture in tests/card; when it is not, the page is left
// beside the test's build folder for review.
void ExpectLikePicture(const QString& pdf, const QString& name) {
    const QImage page = PdfPage(pdf, 1, kPictureDpi);
    const QString reference = QStringLiteral(DE4_SOURCE_DIR "/tests/card/%1.png").arg(name);
    // If the reviewed picture is missing, its image is null and the comparison gives one region at
    // 0,0 with a share of 100 %. A new case therefore fails at first and leaves its page to be
    // looked at.
    const std::vector<Region> regions = DifferingRegions(QImage(reference), page);
    if (!regions.empty()) {
        const QString actual = QStringLiteral(DE4_CARD_OUTPUT_DIR "/%1.actual.png").arg(name);
        page.save(actual);
        ADD_FAILURE() << name.toStdString() << ": the page differs from " << reference.toStdString()
                      << " in " << regions.size() << " regions " << Describe(regions).toStdString()
                      << "; it is in " << actual.toStdString();
    }
}

// ---- one card per band and per hard case ----

struct PageCase {
    const char* name;
    // A function and not the facts themselves: the table is built while the program starts, and
    // the facts are made only when their test runs.
    std::function<CardFacts()> facts;
    bool red;  // whether something on the card must be red
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PageCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class CardPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(CardPages, ShowEveryTextInsideTheMarginsInEmbeddedFontsAsReviewed) {
    const PageCase& c = GetParam();
    const StationCard card = MakeStationCard(c.facts());
    const Rendered pdf(OneCard(card));
    // The renderer's own count is checked first and poppler's after it, so a page the renderer
    // failed to count would show up.
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_EQ(PageCount(pdf.path), 1);
    ExpectEveryText(card, pdf.path);
    ExpectInsideMargins(pdf.path);
    ExpectFontsEmbedded(pdf.path);
    // The picture's file name is the case's name in lower case, so LongTexts is compared with
    // longtexts.png. Renaming a case means renaming its picture.
    ExpectLikePicture(pdf.path, QString::fromLatin1(c.name).toLower());

    const QImage page = PdfPage(pdf.path, 1, kPictureDpi);
    // Rows 60 to 199 of the page at 72 dpi. A layout that moves the hash block has to move these
    // with it.
    const int hashTop = 60, hashBottom = 200;  // the hash block, below the title and label
    const int red = RedPixels(page, QRect(0, hashTop, page.width(), hashBottom - hashTop));
    if (c.red) {
        EXPECT_GT(red, 300) << "the hash of a changed line is not marked red";
    } else {
        // A card with nothing wrong may have no red anywhere, so the whole page is searched and
        // not just the hash block.
        EXPECT_EQ(RedPixels(page, page.rect()), 0);
    }
}

CardFacts AlteredFacts() {
    std::vector<journal::Entry> lines = ProgrammingLines();
    lines[1].image = Changed(*lines[1].image, OffsetOf("SquelchLevel"), 7);
    return ProgrammingFacts(1, lines);
}

CardFacts LongTextFacts() {
    std::vector<journal::Entry> lines = ProgrammingLines();
    // Mixes a long hyphenated run with ordinary words said twice, so wrapping is tried both within
    // a word and between words. The card still has to fit one page, as CardPages demands.
    const QString label =
        QStringLiteral("Ретранслятор-північної-підстанції-Kyiv-Oblenergo-номер-0042 ") +
        QStringLiteral("relay station on the northern substation, щогла 3, secondary ").repeated(2);
    for (journal::Entry& line : lines) {
        line.label = label;
        line.context.user = QStringLiteral(
            "Олександра-Вікторія Шевченко-Ковальчук (contractor "
            "Radiotechnika LLC, bench 2, shift B, "
            "Чернігівська-філія-обласного-центру-зв'язку)");
    }
    return ProgrammingFacts(1, lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardPages,
    ::testing::Values(PageCase{"Vhf", [] { return ProgrammingFacts(1); }, false},
                      PageCase{"Hf", HfFileFacts, false}, PageCase{"Altered", AlteredFacts, true},
                      PageCase{"LongTexts", LongTextFacts, false}),
    test::RowName());

// ---- what does not fit one page ----

TEST(CardOverflow, AGiantLabelGoesOnOverPagesWhole) {
    CardFacts facts = HfFileFacts();
    QStringList words;
    for (int i = 0; i < 900; ++i) {
        words << QStringLiteral("слово%1-word%1").arg(i);
    }
    // After 900 words with blanks between them come 400 letters with none, which no line can hold,
    // so the text must also be broken inside a word without losing a letter.
    facts.label = words.join(' ') + QStringLiteral(" без-пробілів-") + QString(400, QChar(u'ж'));
    const StationCard card = MakeStationCard(facts);
    const Rendered pdf(OneCard(card));
    EXPECT_GE(pdf.pages, 3);
    EXPECT_EQ(PageCount(pdf.path), pdf.pages);
    // BodyText removes the footer and the repeated heads first; left in, they would stand in the
    // middle of the label wherever it crosses a page.
    EXPECT_TRUE(Squeezed(BodyText(pdf.path, card.footer)).contains(Squeezed(facts.label)))
        << "the label is not whole";
    ExpectInsideMargins(pdf.path);
    // Each page after the first says whose card it goes on with.
    EXPECT_EQ(PdfText(pdf.path).count(card.title + ' ' + card.continued), pdf.pages - 1);
    ExpectEveryText(card, pdf.path);
}

TEST(CardOverflow, ALongListOfChangesGoesOnWithItsHeadings) {
    std::vector<journal::Entry> lines = ProgrammingLines();
    TParamImage before = *lines[0].image;
    for (std::size_t offset = 0; offset < 12; ++offset) {
        // The cast wraps at 256, so 230 becomes 14. Adding 40 still changes each byte whatever it
        // held, and so each of the twelve differs from the programmed image.
        before[offset] = static_cast<std::uint8_t>(before[offset] + 40);  // every channel
    }
    before[OffsetOf("TxToneMask")] = 0x05;
    before[OffsetOf("RxToneMask")] = 0x06;
    lines[0].image = before;
    // Comes after the last change to the image, so that the backup agrees with what it now holds.
    lines[0] = AsRead(lines[0]);
    const StationCard card = MakeStationCard(ProgrammingFacts(1, lines));
    // Guards the test's premise: with a short list the table would not need the second page that
    // the checks below are about.
    ASSERT_GE(card.changes.rows.size(), 18u);
    const Rendered pdf(OneCard(card));
    EXPECT_EQ(pdf.pages, 2);
    ExpectEveryText(card, pdf.path);
    ExpectInsideMargins(pdf.path);
    const QString text = PdfText(pdf.path);
    const QString headings =
        card.changes.headings[0] + ' ' + card.changes.headings[1] + ' ' + card.changes.headings[2];
    int count = 0;
    for (const QString& line : text.split('\n')) {
        // simplified() turns the wide gaps between columns into single blanks, so a heading line
        // equals the three headings joined by one blank each.
        count += line.simplified() == headings ? 1 : 0;
    }
    EXPECT_EQ(count, 2) << "the table's headings start it and the page it goes on to";
}

// ---- a fleet run: the summary, then a card per station done ----

TEST(FleetReport, SummaryFirstThenOneCardForEachStationDone) {
    FleetSummary summary;
    summary.title = QStringLiteral("ЗВІТ ПРО ПРОГРАМУВАННЯ");
    summary.continued = QStringLiteral("(продовження)");
    summary.header = {{QStringLiteral("План"), QStringLiteral("/home/olena/plan.csv")},
                      {QStringLiteral("Порт"), QStringLiteral("/dev/ttyUSB0")}};
    summary.headings = {QStringLiteral("МІТКА"), QStringLiteral("РЕЗУЛЬТАТ"),
                        QStringLiteral("SHA-256"), QStringLiteral("ЧАС"), QStringLiteral("ХТО")};
    // Three stations but only two cards below: the one that failed has a dash for its hash, a red
    // outcome and no card, which makes three pages with the summary.
    summary.rows = {
        {"post-1", "виконано", Mark::Plain, "1f720544", "2026-12-23 22:36:14", "olena"},
        {"post-2", "Радіостанція недоступна!", Mark::Bad, "—", "2026-12-23 22:37:02", "olena"},
        {"relay", "виконано", Mark::Plain, "9a0c77e1", "2026-12-23 22:38:40", "olena"},
    };
    summary.footer = QStringLiteral("Звіт склав de4tool 1.0.0");
    CardFacts first = ProgrammingFacts(1);
    CardFacts third = HfFileFacts();
    const CardDocument document{QStringLiteral("fleet"),
                                QStringLiteral("tests"),
                                summary,
                                {MakeStationCard(first), MakeStationCard(third)}};
    const Rendered pdf(document);
    EXPECT_EQ(pdf.pages, 3);
    EXPECT_EQ(PageCount(pdf.path), 3);
    const QString text = PdfText(pdf.path);
    const QStringList pages = text.split('\f');
    // At least three and not exactly three, because the form feed after the last page leaves an
    // empty piece at the end.
    ASSERT_GE(pages.size(), 3);
    const QString raw = PdfText(pdf.path, false);
    for (const FleetRow& row : summary.rows) {
        // The four cells joined are longer than 40 characters, 43 for post-1, so HasPair may also
        // find the row in the raw text if the layout breaks its line.
        EXPECT_TRUE(HasPair(pages[0], raw, row.label,
                            row.outcome + ' ' + row.hashPrefix + ' ' + row.time + ' ' + row.who));
    }
    // The cards must follow in the order given: the programming's first, then the HF file's.
    EXPECT_TRUE(pages[1].contains("пост-3 Relay B"));
    EXPECT_TRUE(pages[2].contains("КХ-база Kyiv"));
    ExpectInsideMargins(pdf.path);
    ExpectFontsEmbedded(pdf.path);
    const QImage summaryPage = PdfPage(pdf.path, 1, kPictureDpi);
    EXPECT_GT(RedPixels(summaryPage, summaryPage.rect()), 50) << "the failure is not red";
}

// ---- the comparison with a reviewed picture ----

class PictureComparison : public ::testing::Test {
  protected:
    // Both pictures come from one PDF, which can go when SetUp returns, as the images hold their
    // own pixels.
    void SetUp() override {
        const Rendered pdf(OneCard(MakeStationCard(ProgrammingFacts(1))));
        page_ = PdfPage(pdf.path, 1, kPictureDpi);
        // The same page drawn at four times the resolution and scaled down: every edge
        // anti-aliased otherwise.
        fine_ = PdfPage(pdf.path, 1, kPictureDpi * 4)
                    .scaled(page_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage page_;
    QImage fine_;
};

TEST_F(PictureComparison, ToleratesAntiAliasing) {
    ASSERT_FALSE(page_.isNull());
    // Makes sure the two pictures really differ pixel by pixel; if they were equal, the tolerance
    // checked next would prove nothing.
    EXPECT_NE(page_, fine_);
    EXPECT_TRUE(DifferingRegions(page_, fine_).empty())
        << Describe(DifferingRegions(page_, fine_)).toStdString();
}

TEST_F(PictureComparison, FindsABlockMovedByAMillimetre) {
    QImage moved(page_.size(), page_.format());
    moved.fill(Qt::white);
    QPainter painter(&moved);
    const QRect grid(0, 300, page_.width(), 160);  // the settings and the channel grid
    // Draws the whole page, blanks the block and draws it again 3 px to the right. That is about
    // 1.06 mm, and more than the one pixel of reach the default rules forgive.
    painter.drawImage(QPoint(0, 0), page_);
    painter.fillRect(grid, Qt::white);
    painter.drawImage(grid.topLeft() + QPoint(3, 0), page_, grid);  // 3 px at 72 dpi
    // Ends the painting before the image is read, so that all of it is in the pixels.
    painter.end();
    const std::vector<Region> regions = DifferingRegions(page_, moved);
    EXPECT_GT(regions.size(), 4u);
    for (const Region& r : regions) {
        // A region is named by its top left corner, which can lie up to 23 px outside the block it
        // touches. The block starts at 300, but its first row of regions starts at 288.
        EXPECT_TRUE(grid.adjusted(-24, -24, 24, 24).contains(QPoint(r.x, r.y)))
            << "a region outside the moved block: " << r.x << "," << r.y;
    }
}

TEST_F(PictureComparison, FindsAMissingBlock) {
    // Starts from the smoothed picture, so the gap has to be found while the edges differ too.
    QImage missing = fine_;
    QPainter painter(&missing);
    painter.fillRect(QRect(350, 300, 160, 140), Qt::white);  // the channel grid, gone
    painter.end();
    // The blanked area touches 8 columns and 7 rows of regions, 56 in all. Many hold little ink or
    // none, so only a part of them can differ.
    EXPECT_GT(DifferingRegions(page_, missing).size(), 10u);
    // One row of pixels more is already another size, which counts as different before any pixel
    // is compared.
    EXPECT_FALSE(DifferingRegions(page_, page_.scaled(page_.width(), page_.height() + 1)).empty());
}

}  // namespace
}  // namespace de4::card
