// The send window frmENVIA: a heading and four links, each of which runs the device
// program with its switch (lblDATA /d, lbFUNC /f, lblHOR /h, lblSIR /s). A click shows the
// program-wide hourglass, disables the links, runs the device program, and returns to idle:
// links enabled, default pointer. The window writes no file. Closing it ends the program,
// also during a run: the window goes at once, and the program ends when the run's wait is
// over.
#pragma once

#include "operator_messages.h"
#include "station_context.h"

#include <windows.h>

#include <string_view>

namespace lux {

struct SendWindow {
    const StationContext* context = nullptr;
    OperatorMessages* messages = nullptr;

    HWND frmENVIA = nullptr;  // nullptr once the window has been closed
    HWND Label14 = nullptr;
    HWND lblDATA = nullptr;
    HWND lbFUNC = nullptr;
    HWND lblHOR = nullptr;
    HWND lblSIR = nullptr;
    HFONT headingFont = nullptr;
    HFONT linkFont = nullptr;
    HCURSOR handCursor = nullptr;
};

inline constexpr wchar_t kSendWindowCaption[] = L"Envio LuxOrbita";

// Creates the window with its controls, runs Form_Load and shows it, not modal. False when
// Windows refused the window. `form` must stay in place until the program ends.
bool ShowSendWindow(SendWindow& form, HINSTANCE instance, const StationContext& context, OperatorMessages& messages);

// The window's procedures and handlers.
void Form_Load(SendWindow& form);
void Form_Unload(SendWindow& form);
void lblDATA_Click(SendWindow& form);
void lbFUNC_Click(SendWindow& form);
void lblHOR_Click(SendWindow& form);
void lblSIR_Click(SendWindow& form);
void SetLinksEnabled(SendWindow& form, bool enabled);

}  // namespace lux
