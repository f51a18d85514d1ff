// The splash and About window (template 100): the picture of "calcsplash.bmp" at client point
// (1, 1) in a plain bordered popup. As the first-run splash it closes by itself 3000 ms after its
// latest paint; as the About box it stays until a click, Enter or Escape.
#pragma once

#include "core/Types.h"
#include "ui/framework/Dialog.h"

#include <memory>

namespace tq {

class CDib;

// The picture of the splash or About window that is open: made when the window opens, released
// by its first paint, so later paints show only the background.
extern std::unique_ptr<CDib> g_pSplashImage;
// What SetTimer returned for the auto-close timer; the timer message hands it to KillTimer.
extern unsigned g_nSplashTimer;

class CSplashDlg : public CDialog {
public:
    CSplashDlg();

    // Non-zero: close 3000 ms after painting (the splash). 0: stay until dismissed (About). Each
    // opener sets it before the run.
    BOOL m_bAutoClose = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override; // exchanges nothing
    bool OnInitDialog() override;
    void OnPaint() override;
    void OnTimer(unsigned id) override;
    void OnLButtonDown(Point client) override;
};

} // namespace tq
