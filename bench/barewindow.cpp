// The yardstick of the start-up benchmark: a plain Qt window of the given size
// ("<width>x<height>"), nothing else, measured with the same probe as the program.
// With "texts" after the size it also shows labels sized to their texts in the point sizes
// and styles of the start screen's (caption, information, menu entries, address), so that
// it loads the font configuration and lays out texts before it shows, as a start screen
// that shows its texts in its first window must.

#include "forms/firstwindowprobe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

struct Text {
    const char* text;
    double points;
    bool bold, underline;
};

constexpr Text Texts[] = {
    {"Erfassung und Auswertung von Trainings und Spielen", 13.5, false, false},
    {"Elektronische Erfassung und statistische\nAuswertung von Spieldaten", 12, false, false},
    {"Neue Datenbank", 12, true, true},
    {"Spiel starten", 12, true, true},
    {"Statistik", 12, true, true},
    {"Stellungen", 12, true, true},
    {"Datenverwaltung", 12, true, true},
    {"Beenden", 12, true, true},
    {"email:", 9.75, false, false},
    {"unterstuetzung@example.org", 9.75, false, true},
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    forms::FirstWindowProbe::installIfRequested();
    const QStringList size = argc > 1 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x')) : QStringList();
    QWidget window;
    if (size.size() == 2)
        window.resize(size[0].toInt(), size[1].toInt());
    if (argc > 2 && qstrcmp(argv[2], "texts") == 0) {
        int top = 4;
        for (const Text& t : Texts) {
            auto* label = new QLabel(QString::fromUtf8(t.text), &window);
            QFont font = label->font();
            font.setPointSizeF(t.points);
            font.setBold(t.bold);
            font.setUnderline(t.underline);
            label->setFont(font);
            label->move(8, top);
            label->adjustSize();
            top += label->height();
        }
    }
    window.show();
    return app.exec();
}
