/*
 * Builds the complete BMP in memory and writes it in one go: file header, info header, 256 colour
 * entries, then the rows from the last to the first. Put lays down every header number with its
 * lowest byte first. The picture's indices must hold width * height bytes, because each row is
 * copied from there by its position.
 */
#include "Bmp8Writer.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace tq::splash {
namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

bool WriteBmp8(const IndexedPicture& picture, const std::string& path) {
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    // Rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) & ~3 = 8.
    const std::uint32_t stride = (width + 3u) & ~3u;
    const std::uint32_t offBits = 14 + 40 + 256 * 4;
    const std::uint32_t imageSize = stride * height;

    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put(out, offBits + imageSize, 4); // bfSize
    Put(out, 0, 4);                   // bfReserved1, bfReserved2
    Put(out, offBits, 4);
    Put(out, 40, 4);     // biSize
    Put(out, width, 4);  // biWidth
    Put(out, height, 4); // biHeight: positive, rows bottom-up
    Put(out, 1, 2);      // biPlanes
    Put(out, 8, 2);      // biBitCount
    Put(out, 0, 4);      // biCompression: BI_RGB
    Put(out, imageSize, 4);
    Put(out, 2835, 4); // 72 dots per inch
    Put(out, 2835, 4);
    Put(out, 0, 4); // biClrUsed: 0, all 256 entries
    Put(out, 0, 4);
    for (std::size_t i = 0; i < 256; ++i) {
        const QRgb c = i < picture.palette.size() ? picture.palette[i] : qRgb(0, 0, 0);
        out.insert(out.end(),
                   {static_cast<std::uint8_t>(qBlue(c)), static_cast<std::uint8_t>(qGreen(c)),
                    static_cast<std::uint8_t>(qRed(c)), 0});
    }
    // Tests before it decrements, so the unsigned row runs from height - 1 down to 0 and a height
    // of 0 writes no rows.
    for (std::uint32_t row = height; row-- > 0;) {
        const auto* first = picture.indices.data() + static_cast<std::size_t>(row) * width;
        out.insert(out.end(), first, first + width);
        out.resize(out.size() + (stride - width), 0);
    }

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // If the file couldn't be opened, write does nothing and the stream converts to false.
    return static_cast<bool>(file);
}

} // namespace tq::splash
