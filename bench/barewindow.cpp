// The yardstick of the start-up benchmark: a plain Qt window of the given size
// ("<width>x<height>"), nothing else, measured with the same probe as the program.

#include "forms/firstwindowprobe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    forms::FirstWindowProbe::installIfRequested();
    const QStringList size = argc > 1 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x')) : QStringList();
    QWidget window;
    if (size.size() == 2)
        window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    return app.exec();
}
