// The texts de4tool prints for people, as Words::tr("..."): Ukrainian in the sources, the
// program's own language, English from its catalogue (--lang en, an English locale).
// What scripts read (--json, CSV, the journal's lines) is never among them.
#pragma once

#include <QCoreApplication>

namespace de4::tool {

struct Words {
    Q_DECLARE_TR_FUNCTIONS(Words)
};

// How a text is wanted: in the language the program speaks, or as the source has it, the
// Ukrainian that --json keeps in every language.
enum class Wording { Spoken, Source };

// `source` (marked with QT_TRANSLATE_NOOP("Words", ...)) as `wording` wants it.
inline QString Worded(const char* source, Wording wording) {
    return wording == Wording::Spoken ? Words::tr(source) : QString::fromUtf8(source);
}

}  // namespace de4::tool
