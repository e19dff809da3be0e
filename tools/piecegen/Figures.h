#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>

class QPainter;

// The chess figures, drawn with vector paths on a 200 x 200 grid, base down, knights facing
// left. White figures are light with a dark outline; black figures are dark with light inner
// lines so that they read on light and dark squares alike.
namespace piecegen {

// One path, filled and then outlined with round joins; an invalid colour leaves that step out.
// The unit both the picture painter and the SVG writer draw.
struct Layer
{
    QPainterPath path;
    QColor fill;
    QColor stroke;
    qreal width = 0;
};

// A figure on the 200 x 200 grid, back to front. `kind` is as for drawFigure.
std::vector<Layer> figureLayers(const QString& kind, bool white);
// The layers scaled by `scale` about the origin, then moved by `offset`; outlines scale too.
std::vector<Layer> placed(const std::vector<Layer>& layers, qreal scale, QPointF offset);
void paintLayers(QPainter& painter, const std::vector<Layer>& layers);

// `kind` is one of Pawn, Knight, Bishop, Rook, Queen, King, Chancellor, Archbishop.
QImage drawFigure(const QString& kind, bool white, int size = 200);

} // namespace piecegen
