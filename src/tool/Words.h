// The texts de4tool prints for people, as Words::tr("..."): Ukrainian in the sources, the
// program's own language, English from its catalogue (--lang en, an English locale).
// What scripts read (--json, CSV, the journal's lines) is never among them.
#pragma once

#include <QCoreApplication>

namespace de4::tool {

struct Words {
    Q_DECLARE_TR_FUNCTIONS(de4tool)
};

}  // namespace de4::tool
