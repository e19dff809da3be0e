#pragma once

#include <vector>

#include <QImage>
#include <QString>

#include "Figures.h"

// The application icon: a white knight in front of a corner of the board, in the board view's
// square colours, on a 256 x 256 grid.
namespace piecegen {

constexpr int ICON_GRID = 256;

std::vector<Layer> iconLayers();
QImage drawIcon(int size);
// The layers as an SVG document of ICON_GRID units square.
bool writeSvg(const std::vector<Layer>& layers, const QString& path);

} // namespace piecegen
