#pragma once

#include "charts/NumberText.h"

#include <QString>

namespace kavlon {

// The texts of the controller title panel and of the parameter read-outs as
// pure functions of the values, so that the window and kavlon-sim's picture
// output show the same words.

// The read-outs of Kr, Tn and Tv: "Aus" when the value is exactly 0 (that part
// of the controller is off), otherwise the general number format.
QString ParameterReadoutText(Real value, const QString &decimalPoint = QStringLiteral("."));

// The controller title from the parameters: the letters of the parts that are
// on (P for Kr, I for Tn, D for Tv, each when not 0) and " - Regler", or
// "Kein Regler" when all three are 0.
QString ControllerTitleText(Real Kr, Real Tn, Real Tv);

// What the controller title panel reads in manual mode.
QString HandModeTitleText();

} // namespace kavlon
