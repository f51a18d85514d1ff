// CDib: one device-independent bitmap in memory. It makes a blank 8-bit image, reads a BMP file,
// turns the colour table into a logical palette and draws the image unscaled on a device context.
#pragma once

#include "platform/Drawing.h"
#include "platform/Geometry.h"

#include <cstdint>

namespace tq {

class CDib {
public:
    // The default image: 640 x 480, 8 bits, a grey colour table, every pixel 0 (black).
    CDib();
    ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Builds the default image of the given size. 1 on success; 0, holding nothing and
    // setting no code, when a block can't be had.
    int Create(std::uint32_t width, std::uint32_t height);
    // Releases both blocks.
    void Free();
    // A fresh zero-filled header block in place of the held one. 1 on success; 0 with code 8.
    int AllocHeader();
    // Reads a BMP file; a bare name is searched for like the program's other data files.
    // 1 on success; 0 with m_nError set to the failure's code.
    int Load(const char* fileName);

    // biClrUsed when it isn't 0; otherwise 2, 16 or 256 for 1, 4 or 8 bits, and 0 for others.
    static std::uint32_t ColorCount(const BITMAPINFOHEADER& header);

    // A 256-entry palette of the colour table (entries past the colour count black), owned by
    // the caller; null when a block is missing or the platform refuses.
    HPALETTE MakePalette() const;
    // Draws the picture unscaled with its top-left corner at (x, y). The number of scan lines
    // drawn; 0 when either block is missing or the drawing fails.
    int Draw(CDC& dc, int x, int y) const;

    // Failure codes of Load and AllocHeader (2, 7, 9 and 10 are not used).
    enum Error : std::int32_t {
        kErrorOpen = 1,        // the file can't be opened for reading
        kErrorFileHeader = 3,  // fewer than 14 bytes of file header
        kErrorNotBitmap = 4,   // the file doesn't start with "BM"
        kErrorInfoHeader = 5,  // fewer than 40 bytes of information header
        kErrorColourTable = 6, // colour table short, or more than 256 entries
        kErrorHeaderBlock = 8, // the header block can't be had
        kErrorPixelArea = 11,  // the pixel area can't be had (also for a length of 0)
        kErrorPixelData = 12,  // fewer pixel bytes than bfSize - bfOffBits
    };

    // Size of the header block: the information header and 256 colour-table entries.
    static constexpr std::uint32_t kHeaderBlockSize = sizeof(BITMAPINFO);

    BITMAPINFO* m_pInfo;         // header block, owned; null when none is held
    std::uint8_t* m_pBits;       // pixel area, owned; null when none is held
    RGBQUAD* m_pColors;          // first colour-table entry, inside the header block
    std::int32_t m_nError;       // code of the last failure; successes leave it alone
    Rect m_rect;                 // bounds set by Create; Load leaves them
    const char* m_pszFileName;   // the name given to the last Load; not owned
    std::uint32_t m_nBitsLength; // length of the pixel area in bytes; 0 when none is held
};

} // namespace tq
