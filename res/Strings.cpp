/*
 * Holds the menu texts in one constant table and finds them by a linear search on the number, so
 * the order of the rows is free.
 */
#include "res/Strings.h"

#include "res/ResourceIds.h"

namespace tq {

namespace {

struct StringResource {
    unsigned id;
    std::string_view text;
};

// The letter after & differs in each row (A, O, T, P, V, D, H, E, G).
constexpr StringResource kStringTable[] = {
    {IDS_ABOUTBOX, "&About TQ..."},
    {IDS_OPENSAMPLE, "&Open sample file...\tCtrl+O"},
    {IDS_TAPTEMPO, "&Tap tempo...\tCtrl+T"},
    {IDS_ONTOP, "Always on to&p"},
    {IDS_REMEMBER, "Remember &values"},
    {IDS_DOUBLETEMPO, "&Double tempo\tCtrl+Up"},
    {IDS_HALVETEMPO, "&Halve tempo\tCtrl+Down"},
    {IDS_EVERYWHERE, "Use this tempo &everywhere"},
    {IDS_TEMPORANGE, "Tempo ran&ge"},
};

} // namespace

std::string_view LoadResourceString(unsigned id) {
    for (const StringResource& entry : kStringTable) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return {};
}

} // namespace tq
