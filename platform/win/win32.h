// The system layer as the program sees it: include this, as a Windows program includes its system header.
#pragma once

#include "win/wintypes.h"
#include "win/errors.h"

// The facilities of the layer, each in a header of its own.
#if __has_include("win/fileapi.h")
#include "win/fileapi.h"
#endif
#if __has_include("win/process.h")
#include "win/process.h"
#endif
#if __has_include("win/globalmem.h")
#include "win/globalmem.h"
#endif
#if __has_include("win/profile.h")
#include "win/profile.h"
#endif
#if __has_include("win/registry.h")
#include "win/registry.h"
#endif
#if __has_include("win/crt.h")
#include "win/crt.h"
#endif
#if __has_include("win/clock.h")
#include "win/clock.h"
#endif
#if __has_include("win/formatmessage.h")
#include "win/formatmessage.h"
#endif
#if __has_include("win/resources.h")
#include "win/resources.h"
#endif
#if __has_include("win/messagebox.h")
#include "win/messagebox.h"
#endif
#if __has_include("win/shell.h")
#include "win/shell.h"
#endif
