/*
 * Copies a caller's colour table into a heap-allocated palette with its own entries, so the
 * LOGPALETTE need not outlive CreatePalette.
 */
#include "Drawing.h"

#include <new>

namespace tq {

// The clamp keeps the loop inside both 256-entry arrays even when the constructor is called
// directly.
Palette::Palette(const LOGPALETTE& log)
    : m_nEntries(log.palNumEntries <= 256 ? log.palNumEntries : 256u), m_entries{} {
    for (unsigned i = 0; i < m_nEntries; ++i) {
        m_entries[i] = log.palPalEntry[i];
    }
}

PALETTEENTRY Palette::entry(unsigned index) const {
    return index < m_nEntries ? m_entries[index] : PALETTEENTRY{0, 0, 0, 0};
}

HPALETTE CreatePalette(const LOGPALETTE& log) {
    if (log.palNumEntries == 0 || log.palNumEntries > 256) {
        return nullptr;
    }
    return new (std::nothrow) Palette(log);
}

bool DeleteObject(HPALETTE palette) {
    if (palette == nullptr) {
        return false;
    }
    delete palette;
    return true;
}

} // namespace tq
