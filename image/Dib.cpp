#include "image/Dib.h"

#include "platform/FileIO.h"
#include "platform/MemoryBlock.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace tq {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kBitmapMagic = 0x4D42; // "BM"
constexpr std::uint32_t kMaxColours = 256;     // entries the header block and palette hold

std::uint16_t LoadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(LoadLe16(p)) | static_cast<std::uint32_t>(LoadLe16(p + 2))
                                                         << 16;
}

} // namespace

CDib::CDib()
    : m_pInfo(nullptr), m_pBits(nullptr), m_pColors(nullptr), m_nError(0), m_rect{},
      m_pszFileName(nullptr), m_nBitsLength(0) {
    Create(640, 480);
}

CDib::~CDib() {
    Free();
}

void CDib::Free() {
    if (m_pInfo != nullptr) {
        FreeMemoryBlock(m_pInfo);
        m_pInfo = nullptr;
        m_pColors = nullptr;
    }
    if (m_pBits != nullptr) {
        FreeMemoryBlock(m_pBits);
        m_pBits = nullptr;
        m_nBitsLength = 0;
    }
}

int CDib::Create(std::uint32_t width, std::uint32_t height) {
    Free();
    m_pInfo = static_cast<BITMAPINFO*>(AllocMemoryBlock(kHeaderBlockSize));
    if (m_pInfo == nullptr) {
        return 0;
    }
    BITMAPINFOHEADER& h = m_pInfo->bmiHeader;
    h.biSize = kInfoHeaderSize;
    h.biWidth = static_cast<std::int32_t>(width); // the header's fields are signed
    h.biHeight = static_cast<std::int32_t>(height);
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    h.biClrUsed = 0;
    h.biClrImportant = 0;

    m_rect = Rect{0, 0, static_cast<int>(width), static_cast<int>(height)};

    m_pColors = m_pInfo->bmiColors;
    for (std::uint32_t i = 0; i < kMaxColours; ++i) {
        const auto grey = static_cast<std::uint8_t>(i);
        m_pColors[i] = RGBQUAD{grey, grey, grey, 0};
    }

    // One byte per pixel, rows padded to 4 bytes; 32-bit unsigned arithmetic, wrapping as it
    // does on the platform the format comes from.
    const std::uint32_t rowLength = (width + 3u) & ~3u;
    const std::uint32_t size = rowLength * height;
    m_pBits = static_cast<std::uint8_t*>(AllocMemoryBlock(size));
    if (m_pBits == nullptr) {
        Free();
        return 0;
    }
    m_nBitsLength = size;
    // Every byte is 0 already: memory blocks come zero-filled, as fresh pages that a picture
    // never drawn doesn't even touch.
    return 1;
}

int CDib::AllocHeader() {
    if (m_pInfo != nullptr) {
        FreeMemoryBlock(m_pInfo);
        m_pColors = nullptr;
    }
    m_pInfo = static_cast<BITMAPINFO*>(AllocMemoryBlock(kHeaderBlockSize));
    if (m_pInfo == nullptr) {
        m_nError = kErrorHeaderBlock;
        return 0;
    }
    std::memset(m_pInfo, 0, kHeaderBlockSize);
    m_pColors = m_pInfo->bmiColors;
    return 1;
}

int CDib::Load(const char* fileName) {
    m_pszFileName = fileName;

    InputFile file;
    if (!file.Open(fileName)) {
        m_nError = kErrorOpen;
        return 0;
    }
    // Every failure below closes the file as `file` goes out of scope.
    const auto fail = [this](Error code) {
        m_nError = code;
        return 0;
    };

    const std::int64_t base = file.Seek(0);
    if (base < 0) {
        return fail(kErrorFileHeader); // the file header can't be reached
    }

    std::uint8_t fileHeader[kFileHeaderSize];
    if (file.Read(fileHeader) < kFileHeaderSize) {
        return fail(kErrorFileHeader);
    }
    if (LoadLe16(fileHeader) != kBitmapMagic) {
        return fail(kErrorNotBitmap);
    }
    const std::uint32_t bfSize = LoadLe32(fileHeader + 2);
    const std::uint32_t bfOffBits = LoadLe32(fileHeader + 10);

    std::uint8_t infoHeader[kInfoHeaderSize];
    if (file.Read(infoHeader) < kInfoHeaderSize) {
        return fail(kErrorInfoHeader);
    }

    if (AllocHeader() == 0) {
        return 0; // AllocHeader has set the code
    }
    std::memcpy(&m_pInfo->bmiHeader, infoHeader, kInfoHeaderSize);

    const std::uint32_t colours = ColorCount(m_pInfo->bmiHeader);
    // More entries than the header block holds: refused before anything is read, as a colour
    // table that can't be read whole.
    if (colours > kMaxColours) {
        return fail(kErrorColourTable);
    }
    const std::span<std::uint8_t> table(reinterpret_cast<std::uint8_t*>(m_pColors),
                                        std::size_t{4} * colours);
    if (file.Read(table) < table.size()) {
        return fail(kErrorColourTable);
    }

    if (m_pBits != nullptr) {
        FreeMemoryBlock(m_pBits);
        m_pBits = nullptr;
        m_nBitsLength = 0;
    }

    // Unsigned 32-bit difference: bfSize below bfOffBits wraps to a length close to 4 GiB,
    // which no block can hold.
    const std::uint32_t length = bfSize - bfOffBits;
    m_pBits = static_cast<std::uint8_t*>(AllocMemoryBlock(length));
    if (m_pBits == nullptr) {
        return fail(kErrorPixelArea);
    }
    m_nBitsLength = length;

    // The rest of an area that the file can't fill stays 0.
    if (file.Seek(static_cast<std::uint64_t>(base) + bfOffBits) < 0) {
        return fail(kErrorPixelData);
    }
    if (file.Read(std::span<std::uint8_t>(m_pBits, length)) < length) {
        return fail(kErrorPixelData);
    }

    file.Close();
    return 1;
}

std::uint32_t CDib::ColorCount(const BITMAPINFOHEADER& header) {
    if (header.biClrUsed != 0) {
        return header.biClrUsed;
    }
    switch (header.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

HPALETTE CDib::MakePalette() const {
    // Without both blocks there is no picture, so no palette for one either.
    if (m_pInfo == nullptr || m_pBits == nullptr) {
        return nullptr;
    }
    // A colour count above 256 (a header kept after a refused read) stops at the palette's end.
    const std::uint32_t count = std::min(ColorCount(m_pInfo->bmiHeader), kMaxColours);

    LOGPALETTE palette{};
    palette.palVersion = 0x300;
    palette.palNumEntries = 256;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A colour-table entry is blue, green, red; a palette entry red, green, blue.
        palette.palPalEntry[i].peRed = m_pColors[i].rgbRed;
        palette.palPalEntry[i].peGreen = m_pColors[i].rgbGreen;
        palette.palPalEntry[i].peBlue = m_pColors[i].rgbBlue;
        palette.palPalEntry[i].peFlags = 0;
    }
    return CreatePalette(palette);
}

int CDib::Draw(CDC& dc, int x, int y) const {
    if (m_pInfo == nullptr || m_pBits == nullptr) {
        return 0;
    }
    const int width = m_pInfo->bmiHeader.biWidth;
    const int height = m_pInfo->bmiHeader.biHeight;
    // The held length goes along, so the drawing never reads past the pixel area whatever
    // size the header describes.
    return dc.StretchDIBits(x, y, width, height, 0, 0, width, height,
                            std::span<const std::uint8_t>(m_pBits, m_nBitsLength), *m_pInfo,
                            DIB_RGB_COLORS, SRCCOPY);
}

} // namespace tq
