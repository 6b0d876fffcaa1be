/*
 * Writes a recorded run to a CSV file and turns every failure into a German message for the user;
 * an empty returned string means success. WriteMeasuredFile takes one of two paths: a plain QFile
 * written in place when the target exists but is not a regular file, and otherwise a QSaveFile
 * that replaces the target only on a successful commit. WriteTable feeds the run through a
 * CsvWriter whose sink writes to the open device. ProposedMeasuredFileName builds the default file
 * name from the run's start state and the current time.
 */
#include "app/MeasuredDataFile.h"

#include "analysis/MeasuredDataTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kavlon {

namespace {

// Builds the message as: the path in native form, the reason, the detail in parentheses when there
// is one, and then the note that the recording is kept.
QString Failure(const QString &path, const QString &reason, const QString &detail)
{
    QString text = QStringLiteral("Die Messwerte konnten nicht in \u201E%1\u201C gespeichert "
                                  "werden. %2")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text
           + QStringLiteral("\n\nDie Aufzeichnung bleibt erhalten; Sie k\u00F6nnen sie an "
                            "einem anderen Ort speichern.");
}

QString CreateFailure(const QString &path, const QString &detail)
{
    return Failure(path,
                   QStringLiteral("Die Datei l\u00E4sst sich dort nicht anlegen: Gibt es den "
                                  "Ordner, und d\u00FCrfen Sie darin schreiben?"),
                   detail);
}

QString WriteFailure(const QString &path, const QString &detail)
{
    return Failure(path,
                   QStringLiteral("Beim Schreiben trat ein Fehler auf; vielleicht ist das "
                                  "Laufwerk voll. Eine vorhandene Datei dieses Namens ist "
                                  "unver\u00E4ndert."),
                   detail);
}

// Writes the table to an open device; false when a write failed.
bool WriteTable(QIODevice &device, const MeasuredRun &run, const CsvTitle &title, CsvForm form)
{
    CsvWriter csv(
        [&device](const char *data, std::size_t size) {
            // A short write counts as a failure: the sink reports true only when the device took
            // every byte.
            return device.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
        },
        form);
    return WriteMeasuredRun(run, title, csv);
}

} // namespace

QString WriteMeasuredFile(const MeasuredRun &run, const CsvTitle &title, CsvForm form,
                          const QString &path)
{
    const QFileInfo target(path);
    // An empty path gets the same folder message as a directory, before any open is tried.
    if (path.isEmpty() || target.isDir())
        return CreateFailure(path, QStringLiteral("das ist ein Ordner"));

    // A target that exists but is not a regular file cannot take a renamed temporary file as
    // QSaveFile produces, so it is opened and written directly.
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly))
            return CreateFailure(path, device.errorString());
        const bool written = WriteTable(device, run, title, form) && device.flush();
        // The detail is read before close so that it describes the write; the error state is
        // checked again after close, so a failure while closing also counts as a write failure.
        const QString detail = device.errorString();
        device.close();
        if (!written || device.error() != QFileDevice::NoError)
            return WriteFailure(path, detail);
        return {};
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return CreateFailure(path, file.errorString());
    if (!WriteTable(file, run, title, form)) {
        const QString detail = file.errorString();
        // The target keeps its old content, as the write-failure message tells the user.
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return WriteFailure(path, detail);
    }
    // Commit moves the temporary file onto the target; if it fails, the target stays as it was.
    if (!file.commit())
        return WriteFailure(path, file.errorString());
    return {};
}

QString ProposedMeasuredFileName(const LoopState &start, const QDateTime &now)
{
    // The stamp has minute resolution and no colons or spaces, so it can stand in a file name;
    // MeasuredFileName combines it with the start state.
    return QString::fromStdString(
        MeasuredFileName(start, now.toString(QStringLiteral("yyyy-MM-dd_HHmm")).toStdString()));
}

} // namespace kavlon
