#include "ui/dialogs/SplashDlg.h"

#include "image/Dib.h"
#include "platform/Drawing.h"
#include "res/SplashTemplate.h"

#include <new>

namespace tq {

std::unique_ptr<CDib> g_pSplashImage;
unsigned g_nSplashTimer = 0;

namespace {
constexpr unsigned kAutoCloseTimer = 1;
constexpr unsigned kAutoCloseMs = 3000;
constexpr const char* kSplashFile = "calcsplash.bmp"; // found by the bare-name search
} // namespace

CSplashDlg::CSplashDlg() : CDialog(kSplashTemplate) {}

void CSplashDlg::DoDataExchange(CDataExchange& /*dx*/) {}

// A picture still held from a window that ended before its first paint is released here. When
// no memory is left there is simply no picture; the window shows its background.
bool CSplashDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    g_pSplashImage.reset(new (std::nothrow) CDib);
    if (g_pSplashImage) {
        g_pSplashImage->Load(kSplashFile); // on failure it holds what the read left: no message
    }
    return true;
}

// The paint context and the window's device context share one painter here, so the palette steps
// and the drawing go through the paint's context.
void CSplashDlg::OnPaint() {
    DialogWindow& window = *Window();
    if (g_pSplashImage) {
        if (CDC* dc = window.PaintDC()) {
            const HPALETTE hpal = g_pSplashImage->MakePalette();
            const HPALETTE previous = dc->SelectPalette(hpal, false);
            dc->RealizePalette();
            g_pSplashImage->Draw(*dc, 1, 1);
            dc->SelectPalette(previous, false);
            DeleteObject(hpal);
        }
        g_pSplashImage.reset();
    }
    // Setting the timer again replaces it: the 3000 ms start over from the latest paint.
    if (m_bAutoClose != 0) {
        g_nSplashTimer = window.SetTimer(kAutoCloseTimer, kAutoCloseMs);
    }
}

void CSplashDlg::OnTimer(unsigned /*id*/) {
    Window()->KillTimer(g_nSplashTimer);
    OnOK();
}

// A running timer goes with the window.
void CSplashDlg::OnLButtonDown(Point /*client*/) {
    OnOK();
}

} // namespace tq
