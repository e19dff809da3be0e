#pragma once

#include <QImage>
#include <QString>

// The chess figures, drawn with vector paths on a 200 x 200 grid, base down, knights facing
// left. White figures are light with a dark outline; black figures are dark with light inner
// lines so that they read on light and dark squares alike.
namespace piecegen {

// `kind` is one of Pawn, Knight, Bishop, Rook, Queen, King, Chancellor, Archbishop.
QImage drawFigure(const QString& kind, bool white, int size = 200);

} // namespace piecegen
