// piecegen OUTDIR [SHEET.png]
// Draws the sixteen piece pictures into OUTDIR as Kind-SIDE.png, 200 x 200. Four are palette
// pictures with a transparency table, the rest grey with alpha. With SHEET, also composes a
// contact sheet of the written files on light and dark squares at several sizes.
//
// piecegen --icon NAME OUTDIR
// Draws the application icon into OUTDIR as NAME.svg and as NAME.png in the folders 48, 64, 128
// and 256 (pixels square).
#include <iostream>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include "Figures.h"
#include "Icon.h"
#include "PngWriter.h"

namespace {

const char* const KINDS[]
    = { "Pawn", "Knight", "Bishop", "Rook", "Queen", "King", "Chancellor", "Archbishop" };
const char* const SIDES[] = { "WHITE", "BLACK" };

bool isPalettePicture(const QString& name)
{
    return name == QLatin1String("Pawn-BLACK") || name == QLatin1String("Bishop-BLACK")
        || name == QLatin1String("Rook-BLACK") || name == QLatin1String("Rook-WHITE");
}

// Rows: per tile size, the white then the black figures, each alternating on light and dark
// squares, read back from the written files and scaled as the program scales them.
QImage contactSheet(const QDir& dir)
{
    const int sizes[] = { 40, 50, 80, 200 };
    int width = 0;
    int height = 0;
    for (int size : sizes) {
        width = std::max(width, 16 * size);
        height += 2 * size;
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(QColor(96, 96, 96));
    QPainter painter(&sheet);
    int y = 0;
    for (int size : sizes) {
        for (int row = 0; row < 2; ++row, y += size) {
            for (int k = 0; k < 8; ++k)
                for (int shade = 0; shade < 2; ++shade) {
                    const int x = (2 * k + shade) * size;
                    const bool light = (shade + row) % 2 == 0;
                    painter.fillRect(
                        x, y, size, size, light ? QColor(240, 217, 181) : QColor(181, 136, 99));
                    const QImage picture(
                        dir.filePath(QString("%1-%2.png").arg(KINDS[k], SIDES[row])));
                    QImage tile(size, size, QImage::Format_ARGB32);
                    tile.fill(Qt::transparent);
                    QPainter scaler(&tile);
                    scaler.setRenderHint(QPainter::SmoothPixmapTransform);
                    scaler.drawImage(QRect(0, 0, size, size), picture);
                    scaler.end();
                    painter.drawImage(x, y, tile);
                }
        }
    }
    return sheet;
}

int writeIcon(const QString& name, const QDir& dir)
{
    const QString svg = dir.filePath(name + ".svg");
    if (!piecegen::writeSvg(piecegen::iconLayers(), svg)) {
        std::cout << "Cannot write " << svg.toStdString() << std::endl;
        return 1;
    }
    for (int size : { 48, 64, 128, 256 }) {
        const QString folder = QString::number(size);
        const QString png = dir.filePath(folder + "/" + name + ".png");
        if (!dir.mkpath(folder) || !piecegen::drawIcon(size).save(png)) {
            std::cout << "Cannot write " << png.toStdString() << std::endl;
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--icon")) {
        const QDir dir(QString::fromLocal8Bit(argv[3]));
        if (!dir.exists()) {
            std::cout << "No such directory: " << argv[3] << std::endl;
            return 1;
        }
        return writeIcon(QString::fromLocal8Bit(argv[2]), dir);
    }
    if (argc < 2 || argc > 3) {
        std::cout << "usage: piecegen OUTDIR [SHEET.png] | piecegen --icon NAME OUTDIR" << std::endl;
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        std::cout << "No such directory: " << argv[1] << std::endl;
        return 1;
    }
    for (const char* kind : KINDS)
        for (const char* side : SIDES) {
            const QString name = QString("%1-%2").arg(kind, side);
            const QImage figure = piecegen::drawFigure(kind, side == SIDES[0]);
            const QString path = dir.filePath(name + ".png");
            const bool written = isPalettePicture(name)
                ? piecegen::writePaletteWithTransparency(figure, path)
                : piecegen::writeGreyAlpha(figure, path);
            if (!written) {
                std::cout << "Cannot write " << path.toStdString() << std::endl;
                return 1;
            }
        }
    if (argc == 3 && !contactSheet(dir).save(QString::fromLocal8Bit(argv[2]))) {
        std::cout << "Cannot write " << argv[2] << std::endl;
        return 1;
    }
    return 0;
}
