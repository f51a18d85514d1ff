/*
 * Decodes icon resources into Qt images and gathers them into one icon. Letter images are painted
 * pixel by pixel through their palette, while finer pictures are wrapped as the ARGB pixels they
 * already are. Unusable data gives a null image, which the icon builder skips.
 */
#include "platform/qt/IconImages.h"

#include <QList>
#include <QPixmap>

namespace tq::qt {

QImage IconToImage(const IconImage& image) {
    if (image.size <= 0) {
        return {};
    }
    QImage result(image.size, image.size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so this fill is what makes every skipped or missing
    // letter transparent.
    result.fill(Qt::transparent);
    // Clamping both ways keeps setPixel inside the image: at size 16, 14 rows leave the last two
    // lines transparent, and a 17th row is ignored.
    const std::size_t rows = std::min<std::size_t>(image.rows.size(), std::size_t(image.size));
    for (std::size_t y = 0; y < rows; ++y) {
        const std::string_view row = image.rows[y];
        const std::size_t columns = std::min<std::size_t>(row.size(), std::size_t(image.size));
        for (std::size_t x = 0; x < columns; ++x) {
            const char letter = row[x];
            if (letter < 'a' || letter > 'z') {
                continue; // '.' and anything unknown stay transparent
            }
            // 'c' gives index 2, which paints only if the palette has at least three entries.
            const std::size_t index = std::size_t(letter - 'a');
            if (index < image.palette.size()) {
                result.setPixel(int(x), int(y), image.palette[index]);
            }
        }
    }
    return result;
}

// The result does not own its pixels, so it must not be used after the picture's argb data is gone
// or reallocated.
QImage PictureToImage(const IconPicture& picture) {
    // The sign is tested first because a negative size would turn huge in the unsigned product.
    // Size 16 needs exactly 256 pixels.
    if (picture.size <= 0 ||
        picture.argb.size() != std::size_t(picture.size) * std::size_t(picture.size)) {
        return {};
    }
    // The image reads the program's own pixels in place; the pixmap made from it is a copy.
    return QImage(reinterpret_cast<const uchar*>(picture.argb.data()), picture.size, picture.size,
                  picture.size * int(sizeof(std::uint32_t)), QImage::Format_ARGB32);
}

QIcon IconToQIcon(const IconResource& icon) {
    QIcon result;
    // Holds sizes of finer pictures only; letter images are checked against it but not added.
    QList<QSize> sizes;
    for (const IconPicture& source : icon.pictures) {
        const QImage picture = PictureToImage(source);
        if (!picture.isNull()) {
            sizes.append(picture.size());
            result.addPixmap(QPixmap::fromImage(picture));
        }
    }
    // The letter images fill in the sizes no finer picture has.
    for (const IconImage& image : icon.images) {
        const QImage picture = IconToImage(image);
        if (!picture.isNull() && !sizes.contains(picture.size())) {
            result.addPixmap(QPixmap::fromImage(picture));
        }
    }
    return result;
}

// Searches the letter images alone. Asked for 24 among 16, 32 and 48, it finds no match and
// returns the 48; among equally large ones the first stays.
QImage IconImageOfSize(const IconResource& icon, int size) {
    const IconImage* best = nullptr;
    for (const IconImage& image : icon.images) {
        if (image.size == size) {
            best = &image;
            break;
        }
        if (best == nullptr || image.size > best->size) {
            best = &image;
        }
    }
    return best != nullptr ? IconToImage(*best) : QImage();
}

} // namespace tq::qt
