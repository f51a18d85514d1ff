// Numbers of the program's resources: dialog templates, strings, the icon, and the system-menu
// commands the calculator window adds.
#pragma once

namespace tq {

inline constexpr int IDD_SPLASH = 100;          // splash and About window
inline constexpr unsigned IDS_ABOUTBOX = 101;   // text of the About entry of the system menu
inline constexpr int IDD_CALC = 102;            // the calculator window
inline constexpr int IDR_MAINFRAME = 128;       // the program's icon
inline constexpr int IDD_SAMPLELENGTH = 132;    // Sample length dialog
inline constexpr int IDD_PITCHMOD = 133;        // Pitch modification dialog
inline constexpr int IDD_TAPTEMPO = 134;        // Tap tempo dialog
inline constexpr unsigned IDS_TAPTEMPO = 110;   // text of the Tap tempo entry of the system menu
inline constexpr unsigned IDS_OPENSAMPLE = 111; // text of the Open sample file entry
inline constexpr unsigned IDP_SAMPLEFILE = 112; // message: a sample file refused, with the reason

// Commands of the calculator window's own system-menu entries; the window system keeps the low
// four bits of a command for itself.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr unsigned IDM_TAPTEMPO = 0x0030;
// "Always on top": a checked entry, the window's place above the others.
inline constexpr unsigned IDM_ONTOP = 0x0040;
inline constexpr unsigned IDS_ONTOP = 104;
// "Open sample file...": the desktop's file dialog for a sound file.
inline constexpr unsigned IDM_OPENSAMPLE = 0x0050;
// "Remember values": a checked entry; while it holds, the window keeps its values between runs.
inline constexpr unsigned IDM_REMEMBER = 0x0060;
inline constexpr unsigned IDS_REMEMBER = 105;
// The loaded sample's tempo an octave up or down, and into every tempo input of the window.
inline constexpr unsigned IDM_DOUBLETEMPO = 0x0070;
inline constexpr unsigned IDS_DOUBLETEMPO = 113;
inline constexpr unsigned IDM_HALVETEMPO = 0x0080;
inline constexpr unsigned IDS_HALVETEMPO = 114;
inline constexpr unsigned IDM_EVERYWHERE = 0x0090;
inline constexpr unsigned IDS_EVERYWHERE = 115;
// "Tempo range": a submenu of checked entries, the range the analysis of a sample file chooses
// within; its entries' commands follow each other from IDM_TEMPORANGE (Automatic) on.
inline constexpr unsigned IDM_TEMPORANGE = 0x0100;
inline constexpr unsigned IDS_TEMPORANGE = 116;

} // namespace tq
