// An icon resource: one or more square pictures of up to 16 colours, written as rows of palette
// letters, and optionally the same icon drawn finely at more sizes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tq {

struct IconImage {
    int size; // width and height in pixels
    std::span<const std::uint32_t>
        palette; // 0xAARRGGBB, indexed by letter - 'a'; '.' is transparent
    std::span<const std::string_view> rows; // size rows of size letters
};

// A finer picture of the icon: size x size pixels, 0xAARRGGBB with straight alpha, rows from the
// top. Kept as pixels rather than as a compressed file, so that setting the icon decodes nothing.
struct IconPicture {
    int size;
    std::span<const std::uint32_t> argb;
};

struct IconResource {
    int id;
    std::span<const IconImage> images;
    // Finer pictures of the same icon, for the sizes a desktop shows at every scale: the window
    // system takes these before the images of the same size. May be empty.
    std::span<const IconPicture> pictures;
};

// The standard icon size of the window system (what SM_CXICON / SM_CYICON report).
inline constexpr int kStandardIconSize = 32;

} // namespace tq
