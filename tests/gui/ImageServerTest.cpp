#include "gui/ImageServer.h"

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <set>
#include <unistd.h>

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "pieces/Pawn.h"
#include "pieces/Queen.h"

using chess::Side;
using chess::gui::ImageServer;
using chess::gui::textHash;
using Key = ImageServer::CacheKey;

namespace {

const std::array<const char*, 16> PICTURES
    = { "Pawn-WHITE", "Pawn-BLACK", "Knight-WHITE", "Knight-BLACK", "Bishop-WHITE", "Bishop-BLACK",
          "Rook-WHITE", "Rook-BLACK", "Queen-WHITE", "Queen-BLACK", "King-WHITE", "King-BLACK",
          "Chancellor-WHITE", "Chancellor-BLACK", "Archbishop-WHITE", "Archbishop-BLACK" };

std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (qsizetype i = at; i < at + 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

// The chunk types of a PNG file in order, up to its first IDAT.
std::vector<QByteArray> chunksBeforeData(const QByteArray& png)
{
    std::vector<QByteArray> types;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const QByteArray type = png.mid(at + 4, 4);
        types.push_back(type);
        if (type == "IDAT")
            break;
        at += 12 + bigEndian(png, at);
    }
    return types;
}

// Runs in the death test's child: what the code prints on standard output becomes the
// child's standard error, which the death test matches, and its own standard error is dropped.
void onlyStandardOutputToCheck()
{
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
}

} // namespace

TEST(CacheKey, HashMatchesKnownValues)
{
    EXPECT_EQ(textHash(""), 0);
    EXPECT_EQ(textHash("Pawn-WHITE"), -617569628);
    EXPECT_EQ(textHash("Archbishop-BLACK"), 71555397);

    struct Case
    {
        const char* name;
        std::int32_t size;
        std::int32_t hash;
    };
    const Case cases[] = {
        { "Pawn-WHITE", 50, -118180972 }, // 50 mod 4 = 2: the seed times 200
        { "Pawn-WHITE", 0, -617569628 }, // no size term at all
        { "", 0, 0 }, { "Knight-BLACK", 37, -1723328797 },
        { "Archbishop-BLACK", 203, -1727049003 }, // shift by 3, the product wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.size));
        EXPECT_EQ((Key { c.name, c.size }.hashCode()), c.hash);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(Key { "Pawn-WHITE", 50 }.hashCode()), 0xF8F4B394u);
    EXPECT_EQ(Key::SEED, -984842218);
}

TEST(CacheKey, EqualByNameAndSize)
{
    QString built = QStringLiteral("Queen-");
    built += QStringLiteral("WHITE");
    EXPECT_EQ((Key { built, 40 }), (Key { QStringLiteral("Queen-WHITE"), 40 }));
    EXPECT_NE((Key { built, 40 }), (Key { built, 41 }));
    EXPECT_NE((Key { "Queen-WHITE", 40 }), (Key { "Queen-BLACK", 40 }));
    EXPECT_NE((Key { "Queen-WHITE", 40 }), (Key { "queen-WHITE", 40 }));
}

TEST(ImageServer, SameNameAndSizeGiveTheSameImage)
{
    const QImage& first = ImageServer::getTile("Queen-WHITE", 48);
    const QImage& second = ImageServer::getTile(QStringLiteral("Queen-") + "WHITE", 48);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());

    const QImage& other = ImageServer::getTile("Queen-WHITE", 64);
    EXPECT_NE(&other, &first);
    EXPECT_EQ(first.size(), QSize(48, 48));
    EXPECT_EQ(other.size(), QSize(64, 64));
    // Many further entries must not move the ones already handed out.
    for (int size = 1; size < 120; ++size)
        ImageServer::getTile("Pawn-BLACK", size);
    EXPECT_EQ(&ImageServer::getTile("Queen-WHITE", 48), &first);
    EXPECT_EQ(first.size(), QSize(48, 48));
}

TEST(ImageServer, PieceAsksForKindAndSide)
{
    const chess::Queen whiteQueen(Side::WHITE);
    const chess::Pawn blackPawn(Side::BLACK);
    EXPECT_EQ(&chess::gui::pieceImage(whiteQueen, 30), &ImageServer::getTile("Queen-WHITE", 30));
    EXPECT_EQ(&chess::gui::pieceImage(blackPawn, 30), &ImageServer::getTile("Pawn-BLACK", 30));
}

// Bilinear scaling samples the picture at the centre of each tile pixel. From three pixels up
// the corner samples fall outside every figure; a one- or two-pixel tile samples the figure
// itself (its only pixel is the picture's centre), so there only the size is checked.
TEST(ImageServer, EveryPictureScalesToATransparentCorneredTile)
{
    for (const char* name : PICTURES)
        for (int size : { 1, 2, 3, 37, 50, 200 }) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size));
            const QImage& tile = ImageServer::getTile(name, size);
            ASSERT_EQ(tile.size(), QSize(size, size));
            EXPECT_EQ(tile.format(), QImage::Format_ARGB32);
            if (size < 3)
                continue;
            const int last = size - 1;
            for (QPoint corner :
                { QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last) })
                EXPECT_EQ(qAlpha(tile.pixel(corner)), 0);
            // The figure itself: opaque low in the middle of the tile.
            EXPECT_EQ(qAlpha(tile.pixel(size / 2, size * 3 / 4)), 255);
        }
}

TEST(ImageServer, SizeBelowOneGivesAnEmptyImage)
{
    EXPECT_TRUE(ImageServer::getTile("King-BLACK", 0).isNull());
    EXPECT_TRUE(ImageServer::getTile("King-BLACK", -3).isNull());
}

TEST(ImageServer, PicturesAreGreyAlphaOrPaletteWithTransparency)
{
    const std::set<std::string> palette
        = { "Pawn-BLACK", "Bishop-BLACK", "Rook-BLACK", "Rook-WHITE" };
    for (const char* name : PICTURES) {
        SCOPED_TRACE(name);
        QFile file(QLatin1Char(':') + ImageServer::pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();
        ASSERT_GT(png.size(), 33);
        ASSERT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        ASSERT_EQ(png.mid(12, 4), "IHDR");
        EXPECT_EQ(bigEndian(png, 16), 200u);
        EXPECT_EQ(bigEndian(png, 20), 200u);
        EXPECT_EQ(png[24], 8); // bits per sample
        EXPECT_EQ(png[28], 0); // not interlaced
        const std::vector<QByteArray> chunks = chunksBeforeData(png);
        const bool hasTransparencyTable
            = std::find(chunks.begin(), chunks.end(), "tRNS") != chunks.end();
        if (palette.count(name) != 0) {
            EXPECT_EQ(png[25], 3);
            EXPECT_TRUE(hasTransparencyTable);
        } else {
            EXPECT_EQ(png[25], 4);
            EXPECT_FALSE(hasTransparencyTable);
        }
    }
}

TEST(ImageServerDeathTest, MissingPictureEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            onlyStandardOutputToCheck();
            ImageServer::getTile("Dragon-WHITE", 40);
        },
        testing::ExitedWithCode(1),
        "^Failed to find image: /com/quillmarsh/chess/pieces/Dragon-WHITE\\.png\n$");
}

TEST(ImageServerDeathTest, UnreadablePictureEndsTheProgram)
{
    // The test program packs a text file under this name beside the real pictures.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            onlyStandardOutputToCheck();
            ImageServer::getTile("Broken-WHITE", 40);
        },
        testing::ExitedWithCode(1),
        "^Failed to read image: /com/quillmarsh/chess/pieces/Broken-WHITE\\.png\n$");
}
