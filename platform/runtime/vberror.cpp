/*
 * Maps runtime error numbers to German descriptions, throws VbError carrying the number and a
 * text, and formats an error for display as number, colon and description.
 */
#include "runtime/vberror.h"

#include <QHash>

namespace runtime {

QString errorDescription(int number)
{
    // A function-local static, built on the first call; the language makes that first
    // initialisation thread-safe.
    static const QHash<int, QString> texts = {
        {3, QStringLiteral("Return ohne GoSub")},
        {5, QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument")},
        {6, QStringLiteral("Überlauf")},
        {7, QStringLiteral("Nicht genügend Speicher")},
        {9, QStringLiteral("Index außerhalb des gültigen Bereichs")},
        {11, QStringLiteral("Division durch Null")},
        {13, QStringLiteral("Typen unverträglich")},
        {52, QStringLiteral("Dateiname oder -nummer falsch")},
        {53, QStringLiteral("Datei nicht gefunden")},
        {55, QStringLiteral("Datei bereits geöffnet")},
        {57, QStringLiteral("Fehler beim Lesen von/Schreiben auf Gerät")},
        {58, QStringLiteral("Datei existiert bereits")},
        {61, QStringLiteral("Datenträger voll")},
        {62, QStringLiteral("Einlesen hinter Dateiende")},
        {68, QStringLiteral("Gerät nicht verfügbar")},
        {70, QStringLiteral("Zugriff verweigert")},
        {71, QStringLiteral("Datenträger nicht bereit")},
        {75, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")},
        {76, QStringLiteral("Pfad nicht gefunden")},
        {91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt")},
        {94, QStringLiteral("Unzulässige Verwendung von Null")},
        {429, QStringLiteral("Objekterstellung durch ActiveX-Komponente nicht möglich")},
        {438, QStringLiteral("Objekt unterstützt diese Eigenschaft oder Methode nicht")},
        {440, QStringLiteral("Automatisierungsfehler")},
    };
    const auto it = texts.constFind(number);
    if (it != texts.constEnd())
        return *it;
    // Any number without an entry, such as 12, gets this generic text.
    return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
}

// Always looks the text up; callers with a more specific message, such as one naming the bad
// value, use the overload below.
void raise(int number) { throw VbError{number, errorDescription(number)}; }

void raise(int number, const QString& description) { throw VbError{number, description}; }

QString errorText(int number, const QString& description)
{
    // errorText(11, errorDescription(11)) gives "11: Division durch Null".
    return QString::number(number) + QStringLiteral(": ") + description;
}

} // namespace runtime
