#pragma once

#include <QtGlobal>

namespace sources {

// What a cell's text leaves unsaid of the value the source gave it, for the posting runs to refuse a cell that
// no column, or no number column, may take as its text.
enum class CellKind : quint8
{
    Plain,      // a text, or a value its text says in full
    Error,      // a workbook error value, which shows as its text ("#DIV/0!")
    BelowError, // an empty cell the fill-down passed an error's place to; detail: the error's code
    Date,       // a date, which shows as YYYYMMDD, or with its time of day as "YYYYMMDD HH:MM:SS"
    Time,       // a time of day alone, which shows as HH:MM:SS; detail: its second of the day
    NotFinite,  // NaN or an infinity; detail: which of them
    TooLarge,   // a number of more whole digits than a number written as text may have
    Binary,     // bytes
};

// The details of CellKind::NotFinite.
inline constexpr quint32 notFiniteNaN = 0;
inline constexpr quint32 notFiniteInfinity = 1;
inline constexpr quint32 notFiniteMinusInfinity = 2;

// A cell's kind, with the detail its kind carries.
struct CellNature
{
    CellKind kind = CellKind::Plain;
    quint32 detail = 0;
};

} // namespace sources
