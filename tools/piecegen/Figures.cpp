/*
 * Builds the chess figures as stacks of Qt painter paths on a 200 x 200 grid and turns them into
 * coloured layers. Each figure function fills a Figure with closed shapes, detail lines, dots and
 * accents, using small path helpers; chancellor and archbishop place a shrunken horse into their
 * own figure through Figure::add. figureLayers chooses the colours for white or black and puts
 * shapes first, then lines, then dots. paintLayers draws any layer list with one QPainter, placed
 * rescales a list, and drawFigure joins these into an image.
 */
#include "Figures.h"

#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace piecegen {

namespace {

    // A figure is a stack of closed shapes, each filled and outlined, later ones in front, and
    // open detail lines drawn last inside the shapes.
    struct Figure
    {
        std::vector<QPainterPath> shapes;
        std::vector<QPainterPath> details;
        std::vector<QPainterPath> dots; // filled in the detail colour
        std::vector<QPainterPath> accents; // detail lines only the dark figures need

        // Appends copies of `other`'s paths, mapped through `place`, after this figure's own, so
        // the added shapes sit in front of those already here; the default transform is the
        // identity.
        void add(const Figure& other, const QTransform& place = {})
        {
            for (const QPainterPath& p : other.shapes)
                shapes.push_back(place.map(p));
            for (const QPainterPath& p : other.details)
                details.push_back(place.map(p));
            for (const QPainterPath& p : other.dots)
                dots.push_back(place.map(p));
            for (const QPainterPath& p : other.accents)
                accents.push_back(place.map(p));
        }
    };

    // Takes two corners rather than a size: roundRect(70, 104, 130, 120, 8) is a 60 x 16 rectangle
    // whose top-left corner is at (70, 104).
    QPainterPath roundRect(qreal x0, qreal y0, qreal x1, qreal y1, qreal radius)
    {
        QPainterPath p;
        p.addRoundedRect(QRectF(x0, y0, x1 - x0, y1 - y0), radius, radius);
        return p;
    }

    QPainterPath circle(qreal cx, qreal cy, qreal r)
    {
        QPainterPath p;
        p.addEllipse(QPointF(cx, cy), r, r);
        return p;
    }

    QPainterPath line(QPointF a, QPointF b)
    {
        QPainterPath p(a);
        p.lineTo(b);
        return p;
    }

    QPainterPath polygon(std::initializer_list<QPointF> points)
    {
        QPainterPath p;
        p.addPolygon(QPolygonF(QList<QPointF>(points)));
        // The polygon is closed back to its first point so that it is outlined as one loop.
        p.closeSubpath();
        return p;
    }

    // The plinth every figure stands on.
    QPainterPath plinth(qreal x0 = 44, qreal x1 = 156)
    {
        // Spans y 164 to 184; pawn, bishop, queen, king and archbishop push it after their skirt,
        // so it covers the skirt's foot, which ends at y 168.
        return roundRect(x0, 164, x1, 184, 6);
    }

    // A flared foot rising from the plinth to a neck at `neckY` of half width `neck`.
    QPainterPath skirt(qreal halfFoot, qreal neck, qreal neckY)
    {
        // The foot spans 100 ± halfFoot at y 168 and curves in to 100 ± neck at neckY; for the
        // pawn's skirt(40, 13, 114) that is x 60 to 140 at the bottom and x 87 to 113 at y 114.
        QPainterPath p(QPointF(100 - halfFoot, 168));
        p.cubicTo(100 - halfFoot + 6, 148, 100 - neck - 4, 140, 100 - neck, neckY);
        p.lineTo(100 + neck, neckY);
        p.cubicTo(100 + neck + 4, 140, 100 + halfFoot - 6, 148, 100 + halfFoot, 168);
        p.closeSubpath();
        return p;
    }

    Figure pawn()
    {
        Figure f;
        f.shapes.push_back(skirt(40, 13, 114));
        f.shapes.push_back(plinth(48, 152));
        // Shapes go back to front: the ball (y 50 to 106) and the skirt's neck at y 114 both meet
        // under the collar from y 104 to 120, which is pushed last and hides both joins.
        f.shapes.push_back(circle(100, 78, 28));
        f.shapes.push_back(roundRect(70, 104, 130, 120, 8));
        // The accent runs through the middle of the collar, at y 112.
        f.accents.push_back(line({ 80, 112 }, { 120, 112 }));
        return f;
    }

    Figure rook()
    {
        Figure f;
        // Body, battlements, base band and plinth follow in that order, each overlapping the one
        // before; the battlements have three merlons with two notches 16 deep between them.
        f.shapes.push_back(polygon({ { 66, 150 }, { 72, 80 }, { 128, 80 }, { 134, 150 } }));
        f.shapes.push_back(
            polygon({ { 50, 80 }, { 50, 28 }, { 72, 28 }, { 72, 44 }, { 89, 44 }, { 89, 28 },
                { 111, 28 }, { 111, 44 }, { 128, 44 }, { 128, 28 }, { 150, 28 }, { 150, 80 } }));
        f.shapes.push_back(roundRect(56, 144, 144, 166, 5));
        f.shapes.push_back(plinth(42, 158));
        // Detail lines cross the battlements at y 64 and the body at y 96.
        f.details.push_back(line({ 56, 64 }, { 144, 64 }));
        f.details.push_back(line({ 76, 96 }, { 124, 96 }));
        return f;
    }

    // The mitre and its ball, standing on the collar at y 124.
    Figure bishop()
    {
        Figure f;
        f.shapes.push_back(skirt(38, 14, 130));
        f.shapes.push_back(plinth(48, 152));
        // The mitre is one closed curve, symmetric about x 100, from its tip at (100, 38) down to
        // its base at y 128; the ball of radius 10 at (100, 30) reaches y 40 and so overlaps the
        // tip.
        QPainterPath mitre(QPointF(100, 38));
        mitre.cubicTo(120, 54, 138, 76, 134, 100);
        mitre.cubicTo(131, 118, 118, 128, 100, 128);
        mitre.cubicTo(82, 128, 69, 118, 66, 100);
        mitre.cubicTo(62, 76, 80, 54, 100, 38);
        mitre.closeSubpath();
        f.shapes.push_back(mitre);
        f.shapes.push_back(circle(100, 30, 10));
        f.shapes.push_back(roundRect(66, 122, 134, 138, 8));
        f.details.push_back(line({ 116, 66 }, { 98, 94 }));
        f.accents.push_back(line({ 76, 130 }, { 124, 130 }));
        return f;
    }

    Figure queen()
    {
        Figure f;
        f.shapes.push_back(skirt(44, 22, 118));
        f.shapes.push_back(plinth());
        // Five points rise from the band: the outer ones lean out to x 44 and 156, the middle one
        // reaches y 38, and the valleys between them dip to y 88 or 94.
        f.shapes.push_back(polygon({ { 68, 116 }, { 44, 62 }, { 78, 94 }, { 72, 46 }, { 94, 88 },
            { 100, 38 }, { 106, 88 }, { 128, 46 }, { 122, 94 }, { 156, 62 }, { 132, 116 } }));
        // Each ball sits at or just above its tip, for example (44, 60) for the tip at (44, 62),
        // so the tip ends inside a ball of radius 9.
        for (QPointF tip : { QPointF(44, 60), QPointF(72, 44), QPointF(100, 34), QPointF(128, 44),
                 QPointF(156, 60) })
            f.shapes.push_back(circle(tip.x(), tip.y(), 9));
        f.shapes.push_back(roundRect(66, 108, 134, 126, 8));
        f.accents.push_back(line({ 76, 117 }, { 124, 117 }));
        return f;
    }

    Figure king()
    {
        Figure f;
        f.shapes.push_back(skirt(44, 22, 118));
        f.shapes.push_back(plinth());
        // United into one path, the two bars are outlined once as a cross, with no stroke where
        // they overlap.
        QPainterPath cross = roundRect(93, 18, 107, 66, 2).united(roundRect(82, 30, 118, 44, 2));
        f.shapes.push_back(cross);
        // The crown is two lobes meeting in a dip at (100, 80), closed along its base from (130,
        // 114) back to (70, 114).
        QPainterPath crown(QPointF(70, 114));
        crown.cubicTo(48, 100, 36, 76, 54, 64);
        crown.cubicTo(72, 52, 94, 62, 100, 80);
        crown.cubicTo(106, 62, 128, 52, 146, 64);
        crown.cubicTo(164, 76, 152, 100, 130, 114);
        crown.closeSubpath();
        f.shapes.push_back(crown);
        f.shapes.push_back(roundRect(66, 108, 134, 126, 8));
        f.details.push_back(line({ 100, 84 }, { 100, 106 }));
        f.accents.push_back(line({ 76, 117 }, { 124, 117 }));
        return f;
    }

    // The horse's head and neck, facing left, the neck cut off level at y `neckEnd` (166 on the
    // plinth).
    Figure horse(qreal neckEnd = 166)
    {
        Figure f;
        // The outline starts at the bottom of the neck at (60, 166), sweeps round the muzzle on
        // the left, rises to the ear tip at (76, 20) and comes down the back of the neck to (152,
        // 166).
        QPainterPath head(QPointF(60, 166));
        head.cubicTo(62, 146, 74, 130, 86, 118);
        head.cubicTo(72, 122, 56, 126, 46, 124);
        head.cubicTo(34, 122, 28, 112, 32, 102);
        head.cubicTo(38, 84, 58, 62, 70, 48);
        head.lineTo(76, 20);
        head.lineTo(94, 40);
        head.cubicTo(126, 42, 152, 72, 156, 112);
        head.cubicTo(158, 134, 154, 152, 152, 166);
        head.closeSubpath();
        // Intersecting with a rectangle from the top of the grid down to neckEnd cuts the neck off
        // level; at the default of 166 the path already ends there and is left as drawn.
        if (neckEnd < 166) {
            QPainterPath above;
            above.addRect(0, 0, 200, neckEnd);
            head = head.intersected(above);
        }
        f.shapes.push_back(head);
        // The mane is an open curve, so it goes among the details, which are stroked but not
        // filled.
        QPainterPath mane(QPointF(98, 50));
        mane.cubicTo(124, 58, 140, 86, 142, 126);
        f.details.push_back(mane);
        f.details.push_back(line({ 36, 114 }, { 50, 114 }));
        // The eye and the nostril are dots: filled in the detail colour, with no outline.
        QPainterPath eye;
        eye.addEllipse(QPointF(72, 70), 6, 4.5);
        f.dots.push_back(eye);
        f.dots.push_back(circle(42, 102, 3.5));
        return f;
    }

    Figure knight()
    {
        Figure f = horse();
        // The plinth is pushed after the head, so it covers the neck's flat cut at y 166.
        f.shapes.push_back(plinth());
        return f;
    }

    // A horse's head rising out of a rook's battlements.
    Figure chancellor()
    {
        Figure f;
        QTransform place;
        // Read right to left, the horse's point (94, 126) moves to the origin, shrinks by 0.74 and
        // lands at (100, 96); the neck's bottom at y 166 ends at 96 + 40 × 0.74 = 125.6, inside
        // the battlements pushed next, which hide it.
        place.translate(100, 96).scale(0.74, 0.74).translate(-94, -126);
        f.add(horse(), place);
        f.shapes.push_back(polygon({ { 66, 150 }, { 70, 128 }, { 130, 128 }, { 134, 150 } }));
        f.shapes.push_back(polygon({ { 50, 132 }, { 50, 100 }, { 68, 100 }, { 68, 112 },
            { 84, 112 }, { 84, 100 }, { 116, 100 }, { 116, 112 }, { 132, 112 }, { 132, 100 },
            { 150, 100 }, { 150, 132 } }));
        f.shapes.push_back(roundRect(56, 144, 144, 166, 5));
        f.shapes.push_back(plinth(42, 158));
        f.accents.push_back(line({ 76, 139 }, { 124, 139 }));
        return f;
    }

    // A horse's head on a bishop's collar and foot.
    Figure archbishop()
    {
        Figure f;
        f.shapes.push_back(skirt(38, 14, 130));
        f.shapes.push_back(plinth(48, 152));
        QTransform place;
        // Here the horse's point (94, 132) lands at (100, 128); clipped first at 140, the neck
        // ends at 128 + 8 × 0.74 ≈ 133.9, inside the collar from y 122 to 138 that is pushed after
        // it.
        place.translate(100, 128).scale(0.74, 0.74).translate(-94, -132);
        f.add(horse(140), place);
        f.shapes.push_back(roundRect(66, 122, 134, 138, 8));
        f.accents.push_back(line({ 76, 130 }, { 124, 130 }));
        return f;
    }

    Figure figureOf(const QString& kind)
    {
        // Kinds are matched exactly, case included; any text that matches none of the first seven,
        // an unknown name among them, gives the archbishop.
        if (kind == QLatin1String("Pawn"))
            return pawn();
        if (kind == QLatin1String("Knight"))
            return knight();
        if (kind == QLatin1String("Bishop"))
            return bishop();
        if (kind == QLatin1String("Rook"))
            return rook();
        if (kind == QLatin1String("Queen"))
            return queen();
        if (kind == QLatin1String("King"))
            return king();
        if (kind == QLatin1String("Chancellor"))
            return chancellor();
        return archbishop();
    }

} // namespace

std::vector<Layer> figureLayers(const QString& kind, bool white)
{
    // White figures use one dark colour for both outline and detail lines, while black figures get
    // light detail lines against their dark body.
    const QColor body = white ? QColor(246, 246, 246) : QColor(52, 52, 52);
    const QColor outline = white ? QColor(24, 24, 24) : QColor(8, 8, 8);
    const QColor detail = white ? outline : QColor(214, 214, 214);

    const Figure figure = figureOf(kind);
    std::vector<Layer> layers;
    // Layer order is draw order: shapes, then details, then accents, then dots, so lines and dots
    // show on top of the bodies. Strokes are 7, 5 and 4 grid units wide, and a default QColor
    // marks a missing fill or outline.
    for (const QPainterPath& shape : figure.shapes)
        layers.push_back({ shape, body, outline, 7 });
    for (const QPainterPath& d : figure.details)
        layers.push_back({ d, {}, detail, 5 });
    // Accents are added only for black figures.
    if (!white) {
        for (const QPainterPath& d : figure.accents)
            layers.push_back({ d, {}, detail, 4 });
    }
    for (const QPainterPath& d : figure.dots)
        layers.push_back({ d, detail, {}, 0 });
    return layers;
}

void paintLayers(QPainter& painter, const std::vector<Layer>& layers)
{
    // Each layer sets its pen and brush afresh, so nothing carries over from the layer before; an
    // invalid colour gives no pen or no brush.
    for (const Layer& layer : layers) {
        if (layer.stroke.isValid())
            painter.setPen(QPen(layer.stroke, layer.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(layer.fill.isValid() ? QBrush(layer.fill) : QBrush(Qt::NoBrush));
        painter.drawPath(layer.path);
    }
}

std::vector<Layer> placed(const std::vector<Layer>& layers, qreal scale, QPointF offset)
{
    QTransform place;
    // Translating and then scaling maps a point p to offset + scale × p: scale 0.5 with offset
    // (10, 0) sends (100, 200) to (60, 100).
    place.translate(offset.x(), offset.y()).scale(scale, scale);
    std::vector<Layer> result;
    for (const Layer& layer : layers)
        result.push_back({ place.map(layer.path), layer.fill, layer.stroke, layer.width * scale });
    return result;
}

QImage drawFigure(const QString& kind, bool white, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Starting transparent leaves only the figure's pixels set; scaling by size / 200 fits the
    // whole grid, for example 0.32 for a 64-pixel image.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 200.0, size / 200.0);
    paintLayers(painter, figureLayers(kind, white));
    return image;
}

} // namespace piecegen
