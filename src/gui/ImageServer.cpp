#include "gui/ImageServer.h"

#include <cstdlib>
#include <iostream>
#include <unordered_map>

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "core/Piece.h"

namespace chess::gui {

namespace {

    // Node-based, so a reference handed out stays valid when the table grows. Entries are never
    // dropped: sixteen pictures at the few tile sizes a window shows stay small.
    using Cache = std::unordered_map<ImageServer::CacheKey, QImage, ImageServer::CacheKey::Hasher>;

    Cache& cache()
    {
        static Cache entries;
        return entries;
    }

    [[noreturn]] void fail(const char* what, const QString& path)
    {
        std::cout << what << path.toStdString() << std::endl;
        std::exit(1);
    }

} // namespace

std::int32_t textHash(const QString& text)
{
    std::uint32_t h = 0;
    for (QChar unit : text)
        h = 31u * h + unit.unicode();
    return static_cast<std::int32_t>(h);
}

std::int32_t ImageServer::CacheKey::hashCode() const
{
    const auto shifted = static_cast<std::uint32_t>(size) << (size % 4);
    const auto mixed = static_cast<std::uint32_t>(SEED) * shifted;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(textHash(filename)) ^ mixed);
}

QString ImageServer::pathOf(const QString& name)
{
    return QStringLiteral("/com/quillmarsh/chess/pieces/") + name + QStringLiteral(".png");
}

const QImage& ImageServer::getTile(const QString& name, int size)
{
    // A board view smaller than one pixel per square asks for nothing visible.
    static const QImage none;
    if (size < 1)
        return none;

    CacheKey key { name, size };
    Cache& entries = cache();
    if (auto hit = entries.find(key); hit != entries.end())
        return hit->second;

    const QString path = pathOf(name);
    const QString resource = QLatin1Char(':') + path;
    if (!QFile::exists(resource))
        fail("Failed to find image: ", path);

    QImageReader reader(resource);
    QImage picture = reader.read();
    if (picture.isNull())
        fail("Failed to read image: ", path);

    QImage tile(size, size, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, size, size), picture);
    }
    return entries.emplace(std::move(key), std::move(tile)).first->second;
}

const QImage& pieceImage(const chess::Piece& piece, int size)
{
    const std::string_view kind = piece.getName();
    const std::string_view side = Piece::sideName(piece.getSide());
    QString name = QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
    name += QLatin1Char('-');
    name += QString::fromLatin1(side.data(), static_cast<qsizetype>(side.size()));
    return ImageServer::getTile(name, size);
}

void drawPiece(QPainter& painter, const QRect& square, const chess::Piece& piece)
{
    // The device transform holds the device pixel ratio of wherever the painting lands (a
    // window, or the image a widget is rendered into), which the painter's device may not.
    const int pixels = qRound(painter.deviceTransform().mapRect(QRectF(square)).width());
    // At a ratio of 1 the picture is exactly the square's size and is copied unscaled.
    painter.drawImage(square, pieceImage(piece, pixels));
}

} // namespace chess::gui
