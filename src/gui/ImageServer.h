#pragma once

#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace chess {
class Piece;
}

namespace chess::gui {

// Hands out piece pictures scaled to square tiles. Every decoded and scaled picture stays in a
// process-wide cache, so a board painted many times decodes and scales each picture once per
// tile size. Called only from paint code on the GUI thread, so the cache has no lock.
//
// A picture that cannot be found or read is fatal: the program cannot show its board without
// it. The line "Failed to find image: <path>" or "Failed to read image: <path>" goes to
// standard output and the process exits with status 1.
class ImageServer
{
public:
    // Names one cache entry: a picture name such as "Queen-WHITE" and a tile edge in pixels.
    struct CacheKey
    {
        static constexpr std::int32_t SEED = static_cast<std::int32_t>(0xC54C8016u);

        QString filename;
        std::int32_t size = 0;

        bool operator==(const CacheKey& other) const = default;

        // The polynomial hash of the name's UTF-16 units mixed with the seed scaled by the
        // size, in wrap-around 32-bit arithmetic. Sizes are never negative.
        std::int32_t hashCode() const;

        struct Hasher
        {
            std::size_t operator()(const CacheKey& key) const
            {
                return static_cast<std::uint32_t>(key.hashCode());
            }
        };
    };

    ImageServer() = delete;

    // The picture called `name` scaled to size x size pixels. The image belongs to the cache
    // and stays valid for the rest of the process; callers only draw it. A size below 1 gives
    // a null image, which draws nothing.
    static const QImage& getTile(const QString& name, int size);

    // The resource path of a picture, as shown in the failure lines.
    static QString pathOf(const QString& name);
};

// The polynomial hash h = 31 * h + c over the UTF-16 units of `text`, with wrap-around.
std::int32_t textHash(const QString& text);

// The picture of `piece` at size x size pixels: its kind name, "-" and its side's name.
const QImage& pieceImage(const chess::Piece& piece, int size);

// Draws `piece` into `square` (logical pixels) from a picture made for the device pixels the
// square covers, so that it stays sharp on a screen with a device pixel ratio above 1.
void drawPiece(QPainter& painter, const QRect& square, const chess::Piece& piece);

} // namespace chess::gui
