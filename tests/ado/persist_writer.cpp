// Saves image A and image B to the file given, alternating, until it is killed. It
// starts with the image named by the second argument and prints "ready" once that
// first save is complete.

#include "persist_images.h"
#include "runtime/vberror.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const ado::RecordsetImage images[2] = {persisttest::imageA(), persisttest::imageB()};
    int next = argv[2][0] == 'B' ? 1 : 0;
    try {
        ado::saveImage(images[next], path);
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (;;) {
            next = 1 - next;
            ado::saveImage(images[next], path);
        }
    } catch (const runtime::VbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qPrintable(e.description));
        return 1;
    }
}
