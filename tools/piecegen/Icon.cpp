/*
 * Builds the application icon as layers on a 256-unit grid and writes any layer list as SVG.
 * iconLayers stacks a rounded light tile, dark squares clipped to it, a rim stroke and a scaled
 * white knight taken from figureLayers. drawIcon paints these into an image through paintLayers,
 * while writeSvg turns each layer into one path element, with svgPath converting QPainterPath
 * elements into SVG commands and number shortening the values.
 */
#include "Icon.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

namespace piecegen {

namespace {

    // The board view's square colours, and a darker wood for the rim.
    const QColor LIGHT(0xFF, 0xCE, 0x9E);
    const QColor DARK(0xD1, 0x8B, 0x47);
    const QColor RIM(0x6E, 0x42, 0x1E);

    QString number(qreal value)
    {
        // Two decimals, with trailing zeros and any bare point removed: 12.50 becomes 12.5, 3.00
        // becomes 3, and 0.25 stays as it is.
        return QString::number(value, 'f', 2).remove(QRegularExpression("\\.?0+$"));
    }

    QString svgPath(const QPainterPath& path)
    {
        QString d;
        // Commands are joined with no separator, which SVG allows because each letter starts a new
        // command, as in "M10 20L30 40".
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
                break;
            case QPainterPath::LineToElement:
                d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
                break;
            case QPainterPath::CurveToElement: {
                // A cubic curve is this control point and two data elements.
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x),
                             number(end.y));
                // Skips the two data elements just consumed, so the loop resumes at the next
                // command.
                i += 2;
                break;
            }
            // Data elements are consumed together with their curve above, so nothing is written
            // for them here.
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        return d;
    }

} // namespace

std::vector<Layer> iconLayers()
{
    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 36, 36);

    std::vector<Layer> layers;
    layers.push_back({ tile, LIGHT, {}, 0 });
    // A 4 x 4 corner of the board, its top-left square light as in the board view.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // Squares whose row + column is even are left as the light tile, so square (0, 0) is
            // light and square (0, 1) is dark.
            if ((row + column) % 2 == 0)
                continue;
            QPainterPath square;
            // Four 60-unit squares span the tile's 240 units from 8 to 248; intersecting with the
            // tile rounds the two dark corner squares to its 36-unit corners.
            square.addRect(8 + 60 * column, 8 + 60 * row, 60, 60);
            layers.push_back({ square.intersected(tile), DARK, {}, 0 });
        }
    // The rim is stroked only and comes after the squares, so it covers their edges along the
    // border.
    layers.push_back({ tile, {}, RIM, 8 });

    // The knight of the piece pictures, a little larger than on a square, centred on the tile.
    const qreal scale = 1.16;
    // placed maps p to offset + 1.16 × p, so the knight's grid point (96, 102) lands at (16.64 +
    // 111.36, 11.68 + 118.32) = (128, 130), just below the tile's centre at (128, 128).
    for (const Layer& layer : placed(figureLayers("Knight", true), scale,
             QPointF(128 - 96 * scale, 130 - 102 * scale)))
        layers.push_back(layer);
    return layers;
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling by size / 256 fits the whole grid: a 512-pixel icon draws at 2 pixels per unit.
    painter.scale(qreal(size) / ICON_GRID, qreal(size) / ICON_GRID);
    paintLayers(painter, iconLayers());
    return image;
}

bool writeSvg(const std::vector<Layer>& layers, const QString& path)
{
    QFile file(path);
    // Returns false before writing anything if the file cannot be opened; Text mode lets the
    // platform's line endings be used.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n")
               .arg(ICON_GRID);
    for (const Layer& layer : layers) {
        out << "  <path d=\"" << svgPath(layer.path) << '"';
        // A missing fill must be written as none, because SVG fills a path black by default.
        out << " fill=\"" << (layer.fill.isValid() ? layer.fill.name() : QStringLiteral("none"))
            << '"';
        // The even-odd rule is written only for filled paths, where it decides which overlaps are
        // painted; SVG's default rule is nonzero.
        if (layer.fill.isValid() && layer.path.fillRule() == Qt::OddEvenFill)
            out << " fill-rule=\"evenodd\"";
        if (layer.stroke.isValid()) {
            out << " stroke=\"" << layer.stroke.name() << "\" stroke-width=\""
                << number(layer.width) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
        }
        out << "/>\n";
    }
    out << "</svg>\n";
    // The stream is flushed into the file before the file's error is read, so a failed write is
    // reported.
    out.flush();
    return file.error() == QFile::NoError && file.flush();
}

} // namespace piecegen
