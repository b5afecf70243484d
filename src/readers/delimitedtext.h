#pragma once

#include "readers/table.h"

#include <QByteArrayView>

namespace sources {

// Reads the bytes of a comma-separated text file. They are UTF-8 when they begin with its byte-order mark (which
// is dropped) or are valid UTF-8, and Windows-1252, the code page such files are written in on the machines they
// come from, when they hold no UTF-8 sequence of more than one byte. The first line holds the field names; each further
// line is a record. A field in double quotes may hold commas, line breaks and doubled quotes (""), which stand for one
// quote. Lines end in CR LF, LF or CR; a line break after the last line adds no record, while an empty line elsewhere
// is a record of nulls. Every field is text, and an empty field is null: the reader does not guess column types, so
// what a cell holds reaches the grid unchanged. A blank field name, and a field beyond the header, is named "F" and its
// column's number.
//
// What no text file of records looks like is refused with errors::RuntimeError (SourceErr::OpenFailed) naming
// the file: no header row (an empty file, or a blank first line), bytes that are not text (a NUL, or a UTF-16
// byte-order mark), a quoted field whose closing quote never comes, which would take the rest of the file into
// one cell, and bytes that are not UTF-8 in a file marked as UTF-8 or holding UTF-8 sequences, which no one
// encoding reads as written. The message names the line, from 1 as an editor counts them, where that quote opened
// or the first such bytes stand.
//
// A read the program is told to stop ends between two records with ReadStopped (see betweenRecords).
Table parseDelimitedText(QByteArrayView bytes, const QString &fileName = QString());

} // namespace sources
