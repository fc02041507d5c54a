// What a station card and a fleet summary show, as plain texts: everything the painter
// draws, words included, so that drawing decides only where things go. CardContent.h
// fills them from a record and from the journal; CardPainter.h draws them.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace de4::card {

// How a text is marked on paper: as it is, or red for what must not be taken as good.
enum class Mark : std::uint8_t { Plain, Bad };

// A title and its value: a row of the settings grid, a line of the record.
struct Line {
    QString title;
    QString value;
    Mark mark = Mark::Plain;
};

// One tone-call check box with its caption ("2100") and the label under it ("РЕМ").
struct ToneBox {
    QString caption;
    QString label;
    bool checked = false;
};

struct ToneGroup {
    QString title;
    std::array<ToneBox, 4> boxes;
};

// The sheet as the window shows it in the band's layout.
struct SheetView {
    Line band;  // "Радіостанція": "УКХ" or "КХ"
    QString settingsGroup;
    std::array<QString, 2> settingsHeadings;
    std::vector<Line> settings;  // the rows the layout shows, values with their units
    // VHF: the range over the channel grid, the grid's headings and one row per channel.
    QString rangeTitle;
    QString rangeText;
    std::array<QString, 3> channelHeadings;
    std::vector<std::array<QString, 3>> channels;
    // HF: what the window shows where the channel grid was.
    QString workingFrequencies;
    ToneGroup transmit;
    ToneGroup receive;
};

// The image's SHA-256: all 64 digits, the first 8 of them in large type.
struct HashView {
    QString caption;  // which hash it is: of the masked image, or of the whole image
    QString hex;
    // False when the journal line's image no longer matches its recorded SHA-256: the
    // digits are then shown as not to be trusted, with `warning` in red.
    bool trusted = true;
    QString warning;
    std::vector<Line> details;  // the recorded hash, where it may be shown
};

struct ChangeRow {
    QString field;
    QString before;
    QString after;
};

// What changed against the backup taken before programming.
struct ChangesView {
    QString title;
    std::array<QString, 3> headings;  // field, before, after
    std::vector<ChangeRow> rows;
    Line summary;  // no change, no backup, not a programming, ... (empty when rows say it)
    Line backup;   // where the backup is kept; empty when there is none
};

struct StationCard {
    QString title;
    QString continued;  // after the title on each page that follows the first
    Line label;
    SheetView sheet;
    HashView hash;
    ChangesView changes;
    std::vector<Line> record;  // outcome, verify, date and time, user, machine, adapter, ...
    QString footer;            // which program made the card
};

// One station of a fleet run on the summary page.
struct FleetRow {
    QString label;
    QString outcome;
    Mark mark = Mark::Plain;
    QString hashPrefix;
    QString time;
    QString who;
};

struct FleetSummary {
    QString title;
    QString continued;
    std::vector<Line> header;         // plan, base sheet, port, ...
    std::array<QString, 5> headings;  // label, outcome, SHA-256, time, who
    std::vector<FleetRow> rows;
    QString footer;
};

}  // namespace de4::card
