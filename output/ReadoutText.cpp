#include "output/ReadoutText.h"

namespace kavlon {

QString ParameterReadoutText(Real value, const QString &decimalPoint)
{
    if (value == 0)
        return QStringLiteral("Aus");
    return GeneralNumberText(value, decimalPoint);
}

QString ControllerTitleText(Real Kr, Real Tn, Real Tv)
{
    QString text;
    if (Kr != 0)
        text += QLatin1Char('P');
    if (Tn != 0)
        text += QLatin1Char('I');
    if (Tv != 0)
        text += QLatin1Char('D');
    text = text.isEmpty() ? QStringLiteral("Kein ") : text + QStringLiteral(" - ");
    return text + QStringLiteral("Regler");
}

QString HandModeTitleText() { return QStringLiteral("Handregelung"); }

} // namespace kavlon
