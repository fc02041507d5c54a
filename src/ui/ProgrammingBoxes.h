// The window's words for what a programming that reads the station before and after
// writing found: the question before writing over a memory whose checksums are wrong, and
// the boxes of a backup not kept, a read-back that failed and one that differs.
#pragma once

#include <QString>
#include <string>

#include "commands/RecordDiff.h"
#include "link/LinkResult.h"

namespace de4 {

// The read before writing came whole with wrong checksums, and what came is in
// `backupPath`: whether to write all the same.
QString BadChecksumsQuestion(const std::string& backupPath);

// What the station held could not be kept (`error`): nothing was written.
QString BackupFailedText(const std::string& error);

// The image went out whole, but the read-back failed with `failure`.
QString VerifyFailedText(const LinkResult& failure);

// The read-back differs from what was sent: each field by the sheet's title, with what was
// written and what came back (the password masked), then each byte the sheet does not
// show.
QString DifferencesText(const RecordComparison& differences);

}  // namespace de4
