/*
 * Wraps the plain-string text functions as QStrings; a read-out is first formatted by
 * GeneralNumberText, then passed to ParameterReadoutWords with its value.
 */
#include "output/ReadoutText.h"

#include "charts/ExportLayout.h"

namespace kavlon {

QString ParameterReadoutText(Real value, const QString &decimalPoint)
{
    return QString::fromStdString(
        ParameterReadoutWords(value, GeneralNumberText(value, decimalPoint).toStdString()));
}

QString ControllerTitleText(Real Kr, Real Tn, Real Tv)
{
    return QString::fromStdString(ControllerTitleWords(Kr, Tn, Tv));
}

QString HandModeTitleText() { return QString::fromStdString(HandModeTitleWords()); }

} // namespace kavlon
