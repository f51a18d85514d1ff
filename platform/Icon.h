// An icon resource: one or more square pictures of up to 16 colours, written as rows of palette
// letters.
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

struct IconResource {
    int id;
    std::span<const IconImage> images;
};

// The standard icon size of the window system (what SM_CXICON / SM_CYICON report).
inline constexpr int kStandardIconSize = 32;

} // namespace tq
