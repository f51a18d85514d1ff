// Fuzz target: arbitrary bytes as a BMP file through CDib::Load, MakePalette and Draw, and as a
// header block plus pixel area straight through DecodeDib.
#include "image/Dib.h"
#include "platform/DibPixels.h"
#include "platform/MemoryBlock.h"
#include "platform/MemoryDC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Pictures whose sides are both within the decoder's limit but whose area passes this are not
// drawn: decoding them is correct but slow, and the limits themselves are tested elsewhere.
constexpr std::int64_t kDrawBudget = std::int64_t{1} << 18;

// Pixel areas above this are refused as if memory were out: the sanitizer's bookkeeping for a
// block of hundreds of megabytes costs more than the rest of a run, and finds nothing new.
constexpr std::uint32_t kAreaBudget = std::uint32_t{16} << 20;

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool WithinBudget(const tq::BITMAPINFOHEADER& h) {
    const std::int64_t width = h.biWidth;
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
    const bool refusedAnyway =
        width <= 0 || width > tq::kMaxDibSide || height == 0 || height > tq::kMaxDibSide;
    return refusedAnyway || width * height <= kDrawBudget;
}

// One scratch file per process, rewritten for every input.
struct ScratchFile {
    std::string path;
    int fd = -1;

    ScratchFile() {
        const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/tq-fuzz-bmp-XXXXXX";
        fd = mkstemp(path.data());
        if (fd < 0) {
            std::abort();
        }
    }
    ~ScratchFile() {
        close(fd);
        unlink(path.c_str());
    }
    void Write(const std::uint8_t* data, std::size_t size) const {
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
            std::abort();
        }
    }
};

// As the splash window paints: palette selected and realised, the picture drawn, the old palette
// selected back and the new one deleted.
void PaintAt(const tq::CDib& dib, int x, int y) {
    tq::MemoryDC dc(48, 40, 0xFF00FF00u);
    const tq::HPALETTE palette = dib.MakePalette();
    const tq::HPALETTE previous = dc.SelectPalette(palette, false);
    dc.RealizePalette();
    dib.Draw(dc, x, y);
    dc.SelectPalette(previous, false);
    tq::DeleteObject(palette);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch;
    scratch.Write(data, size);

    {
        tq::CDib dib;
        // bfSize - bfOffBits, as the reader computes the pixel area's length.
        const bool hugeArea = size >= 14 && LoadLe32(data + 2) - LoadLe32(data + 10) > kAreaBudget;
        int loaded = 0;
        {
            // The reader's second block is the pixel area.
            const tq::MemoryBlockFailure outOfMemory(hugeArea ? 2 : 0);
            loaded = dib.Load(scratch.path.c_str());
        }
        // A read that failed before the header block was replaced leaves the default image,
        // the same for every such input: drawing it again would only slow the search down.
        const bool keptDefault = loaded == 0 && dib.m_nError != tq::CDib::kErrorHeaderBlock &&
                                 dib.m_nError < tq::CDib::kErrorColourTable;
        if (!keptDefault && (dib.m_pInfo == nullptr || WithinBudget(dib.m_pInfo->bmiHeader))) {
            PaintAt(dib, 1, 1);
            PaintAt(dib, -7, 30);
        } else {
            tq::DeleteObject(dib.MakePalette());
        }
    }

    // The same bytes as a header block (zero-filled past the input) and everything after the
    // information header as the pixel area.
    tq::BITMAPINFO info{};
    std::memcpy(&info, data, size < sizeof info ? size : sizeof info);
    if (size > sizeof(tq::BITMAPINFOHEADER) && WithinBudget(info.bmiHeader)) {
        const std::span<const std::uint8_t> bits(data + sizeof(tq::BITMAPINFOHEADER),
                                                 size - sizeof(tq::BITMAPINFOHEADER));
        tq::DecodeDib(info, bits);
    }
    return 0;
}
