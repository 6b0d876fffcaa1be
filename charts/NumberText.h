#pragma once

#include "engine/LoopState.h"

#include <QLocale>
#include <QString>

namespace kavlon {

// The numbers people read: the read-outs, the dialogs, the evaluation's
// figures, the tuning map, the printed page and the pictures all write their
// numbers here, so that one rule holds everywhere: the decimal separator of
// the user's locale, its thousands separator between groups of the whole
// part, rounding half to even at the last digit shown, and never "-0".
// Files written for other programs (the CSV forms, kavlon-sim's rows) keep
// their own fixed forms and do not come here.

// The locale numbers are written in. The C (POSIX) locale has no thousands
// separator, as QLocale::c() knows; the same locale built from LANG=C.UTF-8
// would still group with ",", which beside "4.1" reads as a decimal comma.
QLocale ReadingLocale(const QLocale &locale = QLocale());

// Exactly `decimals` digits after the decimal separator (0..6): "1.234,5",
// "-1,2", "0,0" in German. Empty when the value is not finite.
QString FormatFixed(Real value, int decimals, const QLocale &locale = QLocale());

// `digits` significant digits for a value below 10^digits, by FormatFixed
// with as many decimals as that needs (at most 6); whole above: "0,0135",
// "1,93", "32,0", "231". For figures that span decades, such as ω.
QString FormatSignificant(Real value, int digits, const QLocale &locale = QLocale());

// A count or a whole number of seconds: "10.000" in German, "10000" in C.
QString FormatCount(long long value, const QLocale &locale = QLocale());

// The general format: at most 15 significant digits, trailing zeros and a
// bare separator dropped ("0,1", "4,1", "1.250", "-200"). Empty when the
// value is not finite.
QString FormatNumber(Real value, const QLocale &locale = QLocale());

// The general format of the classic read-outs (Sollwert, Kr, Tn, ...) with
// `decimalPoint` as the separator and no grouping: their values stay below
// 1000, where it agrees with FormatNumber.
QString GeneralNumberText(Real value, const QString &decimalPoint = QStringLiteral("."));

} // namespace kavlon
