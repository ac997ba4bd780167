#pragma once
// The UI services the program runs with: Qt's dialogs in German, the non-native file
// dialog everywhere (so it looks the same on every desktop and tests can drive it).

#include "ui/uiservices.h"

namespace forms {

class QtUiServices : public UiServices {
public:
    QString openFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initialDir = QString(), const QString& initialFileName = QString(),
                     int filterIndex = 0, const QString& widestName = QString()) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& initialDir = QString(), const QString& initialFileName = QString()) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& startDir = QString()) override;
    bool chooseColor(QWidget* parent, int32_t* oleColor) override;
    void showHelp(const QString& helpFile) override;
    bool openDocument(const QString& path) override;
    QDateTime now() const override;
    void beep() override;

protected:
    // The box belongs to the active window; a box that goes away unanswered (its window
    // closed under it) answers as Esc would, a question without Cancel No or Abort.
    int showMessage(const QString& prompt, int style, const QString& title) override;
    QString askText(const QString& prompt, const QString& title, const QString& defaultText, bool* cancelled) override;
};

// For tests that run the program as a process: message boxes are not shown but appended
// to a file, one line each, and answered with their default button. A line is the text,
// the style value and the title, separated by tabs; in the text and title a backslash,
// tab, carriage return and line feed are written "\\", "\t", "\r" and "\n".
class RecordingUiServices : public QtUiServices {
public:
    explicit RecordingUiServices(const QString& recordFile);
    QString recordFile() const { return m_recordFile; }

    // The lines of a record file, each split into text, style and title, unescaped.
    struct Message {
        QString text;
        int style = 0;
        QString title;
    };
    static QList<Message> readRecord(const QString& recordFile);

protected:
    int showMessage(const QString& prompt, int style, const QString& title) override;

private:
    QString m_recordFile;
};

// The services the program runs with: the Qt dialogs, or, when the environment variable
// QUMA_UI_SCRIPT names a file, the Qt dialogs with message boxes recorded to that file
// and answered without showing (RecordingUiServices, for tests that run the program).
std::unique_ptr<UiServices> createDefaultUi();

// Makes createDefaultUi() what ui() starts with; a program with windows calls it first.
void useQtUiByDefault();

} // namespace forms
