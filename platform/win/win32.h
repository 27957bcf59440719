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
