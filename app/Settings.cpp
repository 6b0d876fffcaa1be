/*
 * Keeps the operator's preferences in a per-user store: the registry on Windows, an INI file
 * elsewhere. Reads check the stored type, so a value that does not parse counts as absent. Each
 * write is synced at once, and a failed sync sets the sticky writeFailed_. Open must come first:
 * while the store is closed, reads give the fallbacks and writes fail. Setting descriptors supply
 * a name, a fallback and an optional usable filter, which InForce applies. On non-Windows, Open
 * moves an unparseable file aside and starts an empty one, and it builds the help path from
 * InstallierPfad.
 */
#include "app/Settings.h"

#include "app/IniValueText.h"
#include "engine/CustomPlant.h"
#include "engine/RealText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <limits>
#include <string>

namespace kavlon {

namespace {

QString Key(const char *name) { return QString::fromLatin1(name); }

std::string CustomKey(const CustomValueInfo &info)
{
    // For example, a table key "Ks" gives "EigeneStrecke/Ks", a key inside that group.
    return std::string(Settings::EigeneStrecke) + '/' + std::string(info.key);
}

template <typename T> T InForce(std::optional<T> stored, const Setting<T> &setting)
{
    // The filter may keep, remap or reject a stored value. A rejected value falls to the fallback
    // like a missing one, e.g. a stored Toleranzband of 3 is refused by OfferedBand, so the
    // default band is used.
    if (stored && setting.usable)
        stored = setting.usable(*stored);
    return stored.value_or(setting.fallback);
}

} // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultLocation()
{
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Kavlon2");
#else
    // GenericConfigLocation honours XDG_CONFIG_HOME and falls back to ~/.config.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Kavlon2/Kavlon2.conf");
#endif
}

bool SettingsStore::Open(const QString &location)
{
    // Closing first means a failed reopen leaves the store closed rather than still on the
    // previous location. The reset state keeps an earlier open's results from carrying over.
    Close();
    helpFilePath_ = QString::fromLatin1(HelpFileName);
    writeFailed_ = false;
    damaged_.reset();
    location_ = location.isEmpty() ? DefaultLocation() : location;

#ifdef Q_OS_WIN
    auto settings = std::make_unique<QSettings>(location_, QSettings::NativeFormat);
#else
    // "Creating the key" is creating the folder; the file itself appears with
    // the first write. A folder that cannot be made, or a path that is not a
    // readable file, leaves the store closed.
    const QFileInfo file(location_);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(file.absolutePath()))
        return false;
    if (file.exists() && !(file.isFile() && file.isReadable()))
        return false;
    auto settings = std::make_unique<QSettings>(location_, QSettings::IniFormat);
    if (settings->status() == QSettings::FormatError) {
        // The object that failed to parse is dropped before the rename, and a fresh one is then
        // opened on the vacated path.
        settings.reset();
        DamagedFile damaged{location_, DamagedName(location_)};
        // When the rename fails, keptAs is cleared but damaged_ still records the file, and Open
        // reports failure.
        if (!QFile::rename(location_, damaged.keptAs))
            damaged.keptAs.clear();
        damaged_ = damaged;
        if (damaged.keptAs.isEmpty())
            return false;
        settings = std::make_unique<QSettings>(location_, QSettings::IniFormat);
    }
#endif
    // On Windows this is the only status check; elsewhere it also catches an error from the fresh,
    // empty store.
    if (settings->status() != QSettings::NoError)
        return false;
    settings_ = std::move(settings);

    if (const auto folder = ReadString(Settings::InstallierPfad.name)) {
        // No separator is inserted: the stored folder ends with one.
        const QString path = *folder + QString::fromLatin1(HelpFileName);
        // A path too long for the help viewer is treated like no folder at all.
        if (path.size() <= MaxHelpFilePathLength)
            helpFilePath_ = path;
    }
    return true;
}

void SettingsStore::Close() { settings_.reset(); }

QString SettingsStore::DamagedName(const QString &location)
{
    const QString base = location + QStringLiteral(".defekt");
    QString name = base;
    // The first free name wins: if "….defekt" and "….defekt.1" both exist, the result is
    // "….defekt.2".
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('.') + QString::number(n);
    return name;
}

bool SettingsStore::ValueExists(const char *name) const
{
    // A closed store has no values, so every read through here reports absent.
    return settings_ && settings_->contains(Key(name));
}

std::optional<QString> SettingsStore::ReadString(const char *name) const
{
    if (!ValueExists(name))
        return std::nullopt;
    const QVariant v = settings_->value(Key(name));
    // Only a genuine string counts; an integer stored under a text key reads as absent.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
#ifndef Q_OS_WIN
    // The INI reading made a list of a text with an unquoted comma in it
    // (a folder such as "/opt/kavlon, neu/" written by hand or an installer):
    // the text is read again from the file as it stands.
    if (v.typeId() == QMetaType::QStringList) {
        QFile file(location_);
        if (file.open(QIODevice::ReadOnly))
            return IniValueAsWritten(file.readAll(), Key(name));
    }
#endif
    return std::nullopt;
}

std::optional<int> SettingsStore::ReadInteger(const char *name) const
{
    if (!ValueExists(name))
        return std::nullopt;
    const QVariant v = settings_->value(Key(name));
    bool ok = false;
    qlonglong n = 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        // Decimal digits with an optional sign, nothing else.
        n = v.toString().toLongLong(&ok, 10);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: n = v.toLongLong(&ok); break;
    default: break;
    }
    // A value beyond int, such as 3000000000, reads as absent rather than truncated.
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}

std::optional<bool> SettingsStore::ReadBool(const char *name) const
{
    const auto n = ReadInteger(name);
    if (!n)
        return std::nullopt;
    // Any non-zero integer, e.g. 2 or -1, reads as true.
    return *n != 0;
}

int SettingsStore::Read(const Setting<int> &setting) const
{
    return InForce(ReadInteger(setting.name), setting);
}

bool SettingsStore::Read(const Setting<bool> &setting) const
{
    return InForce(ReadBool(setting.name), setting);
}

QString SettingsStore::Read(const Setting<const char *> &setting) const
{
    // Text settings have no usable filter: any stored text wins over the fallback.
    return ReadString(setting.name).value_or(QString::fromUtf8(setting.fallback));
}

CustomPlantParameters SettingsStore::ReadCustomPlant() const
{
    CustomValuesGiven given{};
    // A text that does not parse, or that CustomValueFits rejects, leaves its slot unset;
    // ResolveCustomPlant then fills in the defaults.
    for (const CustomValueInfo &info : CustomValues) {
        const auto text = ReadString(CustomKey(info).c_str());
        Real v = 0;
        if (text && ReadRealText(text->toStdString(), v) && CustomValueFits(info.which, v))
            given[static_cast<std::size_t>(info.which)] = v;
    }
    return ResolveCustomPlant(given);
}

bool SettingsStore::WriteCustomPlant(const CustomPlantParameters &p)
{
    // A closed store counts as a failed write, as in the other writers.
    if (!settings_) {
        writeFailed_ = true;
        return false;
    }
    for (const CustomValueInfo &info : CustomValues) {
        // WriteRealText returns the end pointer, and the length comes from end - text, so no
        // terminator is relied on.
        char text[RealTextCapacity];
        const char *end = WriteRealText(text, ValueOf(p, info.which));
        settings_->setValue(QString::fromStdString(CustomKey(info)),
                            QString::fromLatin1(text, static_cast<qsizetype>(end - text)));
    }
    // All values are set first and synced once; a failure reports false for the whole plant.
    return Sync();
}

bool SettingsStore::WriteInteger(const char *name, int value)
{
    if (!settings_) {
        writeFailed_ = true;
        return false;
    }
    settings_->setValue(Key(name), value);
    return Sync();
}

bool SettingsStore::WriteBool(const char *name, bool value)
{
    return WriteInteger(name, value ? 1 : 0);
}

bool SettingsStore::WriteString(const char *name, const QString &value)
{
    if (!settings_) {
        writeFailed_ = true;
        return false;
    }
    settings_->setValue(Key(name), value);
    return Sync();
}

bool SettingsStore::Sync()
{
    // writeFailed_ is never cleared here, only by Open, so a single failed sync stays visible for
    // the session.
    settings_->sync();
    const bool ok = settings_->status() == QSettings::NoError;
    if (!ok)
        writeFailed_ = true;
    return ok;
}

} // namespace kavlon
