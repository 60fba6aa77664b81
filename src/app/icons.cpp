// Writes the program icon as PNG files for installing: quorin-icons FOLDER
// gives FOLDER/SIZE/quorin-prime.png for every size of the icon theme.

#include "ui/Icon.h"

#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: quorin-icons FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 24, 32, 48, 64, 128}) {
        const QString sizeFolder = folder.filePath(QString::number(size));
        if (!QDir().mkpath(sizeFolder) || !ui::programImage(size).save(sizeFolder + QStringLiteral("/quorin-prime.png"))) {
            std::fprintf(stderr, "cannot write the %d px icon into %s\n", size, qPrintable(sizeFolder));
            return 1;
        }
    }
    return 0;
}
