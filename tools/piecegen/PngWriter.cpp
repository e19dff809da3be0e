/*
 * Writes Qt images as PNG files by hand, in two forms: 8-bit grey with alpha, and an indexed
 * palette with an alpha per entry. Both public functions convert to straight ARGB, build rows that
 * start with a filter byte and hand them to writePng. writePng puts the header, the optional
 * palette and transparency, the compressed data and the end chunk after the PNG signature.
 * appendChunk frames each chunk with its big-endian length and the CRC-32 that crc32 computes over
 * type and data.
 */
#include "PngWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFile>

namespace piecegen {

namespace {

    std::uint32_t crc32(const QByteArray& bytes)
    {
        // The 256-entry table is built once, on the first call, and kept for every later call.
        static const std::array<std::uint32_t, 256> table = [] {
            std::array<std::uint32_t, 256> t {};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        // Starting from all ones and inverting the result at the end gives the CRC-32 that PNG
        // chunks carry.
        std::uint32_t c = 0xFFFFFFFFu;
        for (char byte : bytes)
            c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

    void appendBigEndian(QByteArray& out, std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(static_cast<char>((value >> shift) & 0xFFu));
    }

    void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
    {
        // The length counts only the data, while the checksum covers the four type letters and the
        // data, as PNG requires.
        appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
        QByteArray typed(type, 4);
        typed += data;
        out += typed;
        appendBigEndian(out, crc32(typed));
    }

    // Rows of raw samples, each already prefixed with its filter byte.
    bool writePng(const QString& path, int width, int height, int colourType,
        const QByteArray& rows, const QByteArray& palette = {}, const QByteArray& transparency = {})
    {
        // Every PNG file starts with this fixed eight-byte signature.
        QByteArray out("\x89PNG\r\n\x1a\n", 8);
        QByteArray header;
        appendBigEndian(header, static_cast<std::uint32_t>(width));
        appendBigEndian(header, static_cast<std::uint32_t>(height));
        header.append(char(8)); // bit depth
        header.append(static_cast<char>(colourType));
        header.append(char(0)); // deflate
        header.append(char(0)); // adaptive filtering
        header.append(char(0)); // not interlaced
        appendChunk(out, "IHDR", header);
        if (!palette.isEmpty())
            appendChunk(out, "PLTE", palette);
        if (!transparency.isEmpty())
            appendChunk(out, "tRNS", transparency);
        // qCompress prefixes the zlib stream with its own four-byte length.
        appendChunk(out, "IDAT", qCompress(rows, 9).mid(4));
        appendChunk(out, "IEND", {});

        QFile file(path);
        // Succeeds only if the file opens and every byte is written.
        return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
    }

} // namespace

bool writeGreyAlpha(const QImage& image, const QString& path)
{
    // Converting to non-premultiplied ARGB gives straight alpha, which PNG stores, so a
    // half-transparent pixel keeps its full grey.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray rows;
    for (int y = 0; y < argb.height(); ++y) {
        // Each row begins with filter type 0, so its samples follow unchanged.
        rows.append(char(0));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            const int alpha = qAlpha(pixel);
            // Red serves as the grey sample, which is exact when red, green and blue are equal;
            // fully transparent pixels get grey 0, so they all store the same bytes.
            rows.append(static_cast<char>(alpha == 0 ? 0 : qRed(pixel)));
            rows.append(static_cast<char>(alpha));
        }
    }
    // Colour type 4 is grey with alpha.
    return writePng(path, argb.width(), argb.height(), 4, rows);
}

bool writePaletteWithTransparency(const QImage& image, const QString& path)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Entry 0 is the transparent background. Coarsen grey and alpha together until the
    // distinct (grey, alpha) pairs fit the other 255 entries; flat figures need little.
    using Pair = std::pair<int, int>;
    // Rounds to the nearest multiple of `step`, capped at 255: with step 4, 254 rounds to 256 and
    // is held at 255, while 201 becomes 200.
    auto quantise = [](int value, int step) {
        return std::min(255, static_cast<int>(std::lround(double(value) / step)) * step);
    };
    int step = 1;
    std::map<Pair, int> entries;
    // Each pass counts the distinct pairs again with a coarser step; step 1 keeps every value, and
    // at a large enough step only a few levels remain and fit, so the loop ends.
    for (;; ++step) {
        entries.clear();
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb pixel = argb.pixel(x, y);
                const int alpha = quantise(qAlpha(pixel), step);
                // Pixels whose alpha rounds to 0 use entry 0 and take no palette entry.
                if (alpha != 0)
                    entries.emplace(Pair(quantise(qRed(pixel), step), alpha), 0);
            }
        if (entries.size() <= 255)
            break;
    }
    // Entry 0 is black and fully transparent; each later entry repeats its grey in red, green and
    // blue and takes its alpha from tRNS.
    QByteArray palette(3, char(0));
    QByteArray transparency(1, char(0));
    int next = 1;
    // std::map visits pairs in sorted order, grey first and then alpha, so indices run 1, 2, … in
    // that order and the same image always gets the same palette.
    for (auto& [pair, index] : entries) {
        index = next++;
        palette.append(QByteArray(3, static_cast<char>(pair.first)));
        transparency.append(static_cast<char>(pair.second));
    }
    QByteArray rows;
    for (int y = 0; y < argb.height(); ++y) {
        rows.append(char(0));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            const int alpha = quantise(qAlpha(pixel), step);
            // Pixels are quantised with the final step, the one that built `entries`, so every
            // lookup finds its pair.
            const int index = alpha == 0 ? 0 : entries.at(Pair(quantise(qRed(pixel), step), alpha));
            rows.append(static_cast<char>(index));
        }
    }
    // Colour type 3 is indexed colour, read through PLTE and tRNS.
    return writePng(path, argb.width(), argb.height(), 3, rows, palette, transparency);
}

} // namespace piecegen
