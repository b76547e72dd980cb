#pragma once

#include <QIcon>

namespace hk240 {

// The pictures of the chart windows' image buttons, drawn rather than loaded, so they stay crisp at
// any scale. Named after the button captions of the dialogs (IDB_ZBLIZENIE_, IDB_LEWO_, ...).
enum class ChartIcon {
    ZoomIn,          // IDB_ZBLIZENIE_
    ZoomOut,         // IDB_ODDALENIE_
    PanUp,           // IDB_GORA_
    PanDown,         // IDB_DOL_
    PanLeft,         // IDB_LEWO_
    PanRight,        // IDB_PRAWO_
    Reset,           // IDB_RESET_
    CursorLeft,      // IDB_KURSOR_L_
    CursorRight,     // IDB_KURSOR_P_
    CursorFastLeft,  // IDB_KURSOR_LL_
    CursorFastRight, // IDB_KURSOR_PP_
    AxisX,           // IDB_OS_X_
    AxisY,           // IDB_OS_Y_
    Analysis,        // IDB_ANALIZA_
    Take,            // IDB_AKT_
};

// Normal and disabled pictures of `size` device-independent pixels.
QIcon ChartButtonIcon(ChartIcon icon, int size = 22);

} // namespace hk240
