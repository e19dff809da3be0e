#pragma once

#include <QImage>
#include <QString>

// Writes 8-bit PNG files in the two colour types the piece pictures use, which QImage's own
// writer cannot both produce: grey with alpha (colour type 4) and palette with a transparency
// table (colour type 3 with tRNS). The image's colours are taken as grey (its red channel).
namespace piecegen {

bool writeGreyAlpha(const QImage& image, const QString& path);
bool writePaletteWithTransparency(const QImage& image, const QString& path);

} // namespace piecegen
