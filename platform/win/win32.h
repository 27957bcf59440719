// The system layer as the program sees it: include this, as a Windows program includes its system header.
#pragma once

#include "win/wintypes.h"
#include "win/errors.h"

// The facilities of the layer, each in a header of its own.
#include "win/fileapi.h"
#include "win/process.h"
#include "win/globalmem.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/crt.h"
#include "win/clock.h"
#include "win/formatmessage.h"
#include "win/resources.h"
#include "win/messagebox.h"
#include "win/shell.h"
#include "win/rect.h"
#include "win/input.h"
#include "win/scrollbar.h"
#include "win/caret.h"
#include "win/gdi.h"
#include "win/sysparams.h"
#include "win/image.h"
#include "win/window.h"
#include "win/tickclock.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/clipboard.h"
#include "win/commdlg.h"
#include "win/synch.h"
#include "win/commctrl.h"
// Headers still being written appear as they land.
#if __has_include("win/menu.h")
#include "win/menu.h"
#endif
#if __has_include("win/printer.h")
#include "win/printer.h"
#endif
