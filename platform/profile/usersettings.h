#pragma once
// The per-user settings store of the old runtime (GetSetting, SaveSetting,
// DeleteSetting, GetAllSettings), kept as one INI file per application under the
// user's configuration folder. Application, section and key names match without
// regard to case ("QUMA" and "quma" are one store).

#include <QList>
#include <QPair>
#include <QString>

namespace profile {

class UserSettings {
public:
    explicit UserSettings(const QString& appName = QStringLiteral("QUMA"));

    // $XDG_CONFIG_HOME/<app, lower case>/settings.ini
    QString filePath() const;

    // The stored text, or def only when the key is missing.
    QString get(const QString& section, const QString& key, const QString& def = QString()) const;
    void save(const QString& section, const QString& key, const QString& value);
    // An empty key removes the whole section.
    void remove(const QString& section, const QString& key = QString());
    QList<QPair<QString, QString>> all(const QString& section) const;

private:
    QString m_appName;
};

} // namespace profile
