#include "BmpFixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tq::test {
namespace {

void PutLe(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

Bytes BuildBmp(const BmpSpec& spec) {
    const auto offBits = static_cast<std::uint32_t>(14 + 40 + 4 * spec.colours.size());
    const auto fileSize = static_cast<std::uint32_t>(offBits + spec.pixels.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, spec.bfSize.value_or(fileSize), 4);
    PutLe(out, 0, 4); // reserved
    PutLe(out, spec.bfOffBits.value_or(offBits), 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<std::uint32_t>(spec.width), 4);
    PutLe(out, static_cast<std::uint32_t>(spec.height), 4);
    PutLe(out, 1, 2);
    PutLe(out, spec.bitCount, 2);
    PutLe(out, spec.compression, 4);
    PutLe(out, spec.pixels.size(), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, spec.clrUsed, 4);
    PutLe(out, 0, 4);
    for (const RGBQUAD& c : spec.colours) {
        out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
    }
    out.insert(out.end(), spec.pixels.begin(), spec.pixels.end());
    return out;
}

Bytes PadRows(const std::vector<Bytes>& rows) {
    Bytes out;
    for (const Bytes& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

std::vector<RGBQUAD> Ramp(std::size_t count) {
    std::vector<RGBQUAD> colours;
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        colours.push_back(
            RGBQUAD{static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(2 * v), v, 0});
    }
    return colours;
}

std::uint32_t Argb(const RGBQUAD& colour) {
    return 0xFF000000u | static_cast<std::uint32_t>(colour.rgbRed) << 16 |
           static_cast<std::uint32_t>(colour.rgbGreen) << 8 | colour.rgbBlue;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-image-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const {
    const std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

} // namespace tq::test
