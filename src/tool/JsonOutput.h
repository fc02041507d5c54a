// --json: what a command prints for scripts, one object on standard output. The keys are
// the same across commands: "command", "ok", and on failure "failure" (its kind) and
// "message" (the text the window or the tool would show); a sheet is an object keyed by
// the sheet's field keys (sheet/SheetFields.h).
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/RecordDiff.h"
#include "files/FileAccess.h"
#include "image/ParamImage.h"

namespace de4::tool {

// A field's value for JSON: a number for settings, frequencies and check boxes (0/1), a
// string for the band ("vhf"/"hf") and the password (masked unless `showPassword`).
QJsonValue FieldJson(const SheetField& field, const std::string& value, bool showPassword);

// The record's sheet: every field by key (the band only where the record has one).
QJsonObject SheetJson(const ComparedRecord& record, bool showPassword);

// The kind of a file failure: "file-not-found", "invalid-filename", "too-many-open-files",
// "access-denied", "invalid-drive", "read-beyond-end", "disk-full", "io-error".
QString FileFailureKind(FileFailure failure);

// {"command": command, "ok": true}; `command` is the command's name, or "de4tool NAME".
QJsonObject SuccessJson(const QString& command);
// {"command": command, "ok": false, "failure": kind, "message": message}
QJsonObject FailureJson(const QString& command, const QString& kind, const QString& message);

// Prints the object on standard output, indented, and a newline.
void PrintJson(const QJsonObject& object);

// Whether this run's command line asks for --json ("--json" among its arguments before a
// "--"), so that even a command line refused before its options are known is answered
// with a JSON object. ParseCommandLine sets it; UsageError reads it.
bool AsksForJson(const QStringList& args);
void SetJsonAsked(bool asked);
bool JsonAsked();

// The image as "image" (60 hexadecimal digits), "sha256", "masked_sha256" (the hash a card
// with the password masked shows, whatever is asked) and "checksums_ok". Unless
// `showPassword`, the image is the one with its password masked (WithPasswordMasked: the
// password bytes 00 and ChecksumA moved with them) and the hash is taken over that, so
// that neither gives the password away beside a sheet that hides it.
void InsertImage(QJsonObject& object, const TParamImage& image, bool showPassword);

// The byte as ShownByte (commands/RecordDiff.h) shows it, for JSON: the byte, or null.
QJsonValue ShownByteJson(const TParamImage& image, std::size_t offset, bool showPassword);

}  // namespace de4::tool
