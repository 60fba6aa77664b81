// Writes the program icon as PNG files for installing: quorin-icons FOLDER
// SIZE... gives FOLDER/SIZE/quorin-prime.png for each size; the build names
// the icon theme's sizes.

#include "ui/Icon.h"

#include <QByteArray>
#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: quorin-icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool isNumber = false;
        const int size = QByteArray(argv[i]).toInt(&isNumber);
        if (!isNumber || size < 1 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString sizeFolder = folder.filePath(QString::number(size));
        if (!QDir().mkpath(sizeFolder)
            || !ui::programImage(size).save(sizeFolder + QStringLiteral("/quorin-prime.png"))) {
            std::fprintf(stderr, "cannot write the %d px icon into %s\n", size, qPrintable(sizeFolder));
            return 1;
        }
    }
    return 0;
}
