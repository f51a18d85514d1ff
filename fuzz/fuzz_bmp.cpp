// Fuzz target: arbitrary bytes as a BMP file through CDib::Load, MakePalette and Draw, and as a
// header block plus pixel area straight through DecodeDib. Pictures of every declared size are
// drawn: the drawing decodes only what the context shows, so a header declaring 2^31 x 2^31
// pixels costs no more than a small one.
#include "image/Dib.h"
#include "platform/DibPixels.h"
#include "platform/MemoryBlock.h"
#include "platform/MemoryDC.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Pixel areas above this are refused as if memory were out: the sanitizer's bookkeeping for a
// block of hundreds of megabytes costs more than the rest of a run, and finds nothing new.
constexpr std::uint32_t kAreaBudget = std::uint32_t{16} << 20;

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Largest picture decoded whole to check a part against.
constexpr std::int64_t kWholeCheckBudget = std::int64_t{1} << 16;

// The context the pictures are drawn on.
constexpr int kContextWidth = 48;
constexpr int kContextHeight = 40;

// A context-sized part of the picture for the direct decode, anywhere in it and a little past
// its edges, chosen by four bytes of the input.
tq::DibPart PartOf(const tq::BITMAPINFOHEADER& h, std::uint32_t choice) {
    const std::int64_t width = std::max<std::int64_t>(h.biWidth, 1);
    const std::int64_t height = std::max<std::int64_t>(std::abs(std::int64_t{h.biHeight}), 1);
    const std::int64_t left = static_cast<std::int64_t>(choice & 0xFFFFu) * width / 0x10000 - 8;
    const std::int64_t top = static_cast<std::int64_t>(choice >> 16) * height / 0x10000 - 8;
    return {left, top, left + kContextWidth, top + kContextHeight};
}

// A part is the same as that window of the whole picture, checked where the whole is small.
void CheckAgainstWhole(const tq::BITMAPINFO& info, std::span<const std::uint8_t> bits,
                       const tq::DibPixels& part) {
    const std::int64_t height = std::abs(std::int64_t{info.bmiHeader.biHeight});
    if (std::int64_t{info.bmiHeader.biWidth} * height > kWholeCheckBudget) {
        return;
    }
    const auto whole = tq::DecodeDib(info, bits);
    if (!whole) {
        std::abort();
    }
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(part.top + y) * whole->width +
                                   static_cast<std::size_t>(part.left + x);
            if (whole->argb[at] != part.argb[static_cast<std::size_t>(y) * part.width + x]) {
                std::abort();
            }
        }
    }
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
    tq::MemoryDC dc(kContextWidth, kContextHeight, 0xFF00FF00u);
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
        if (!keptDefault) {
            PaintAt(dib, 1, 1);
            PaintAt(dib, -7, 30);
            if (dib.m_pInfo != nullptr) {
                // The bottom-right corner in view: for bottom-up rows the start of the data.
                const tq::BITMAPINFOHEADER& h = dib.m_pInfo->bmiHeader;
                const std::int64_t height = std::abs(std::int64_t{h.biHeight});
                PaintAt(dib,
                        static_cast<int>(std::clamp<std::int64_t>(
                            kContextWidth - std::int64_t{h.biWidth}, INT32_MIN, INT32_MAX)),
                        static_cast<int>(std::clamp<std::int64_t>(kContextHeight - height,
                                                                  INT32_MIN, INT32_MAX)));
            }
        } else {
            tq::DeleteObject(dib.MakePalette());
        }
    }

    // The same bytes as a header block (zero-filled past the input) and everything after the
    // information header as the pixel area.
    tq::BITMAPINFO info{};
    std::memcpy(&info, data, size < sizeof info ? size : sizeof info);
    if (size > sizeof(tq::BITMAPINFOHEADER)) {
        const std::span<const std::uint8_t> bits(data + sizeof(tq::BITMAPINFOHEADER),
                                                 size - sizeof(tq::BITMAPINFOHEADER));
        const auto part =
            tq::DecodeDib(info, bits, PartOf(info.bmiHeader, LoadLe32(data + size - 4)));
        // A part inside the context's size is never refused for its size.
        if (!part && tq::DecodeDib(info, {}, tq::DibPart{0, 0, 1, 1})) {
            std::abort();
        }
        if (part && part->width > 0) {
            CheckAgainstWhole(info, bits, *part);
        }
    }
    return 0;
}
