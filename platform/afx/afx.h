// The framework as the program sees it: include this first, as a framework program includes its framework header.
#pragma once

#include "win/win32.h"

#if __has_include("afx/String.h")
#include "afx/String.h"
#endif
#if __has_include("afx/Object.h")
#include "afx/Object.h"
#endif
#if __has_include("afx/Collections.h")
#include "afx/Collections.h"
#endif
#if __has_include("afx/Time.h")
#include "afx/Time.h"
#endif
#if __has_include("afx/Exception.h")
#include "afx/Exception.h"
#endif
#if __has_include("afx/FileException.h")
#include "afx/FileException.h"
#endif
#if __has_include("afx/File.h")
#include "afx/File.h"
#endif
#if __has_include("afx/StdioFile.h")
#include "afx/StdioFile.h"
#endif
#if __has_include("afx/MemFile.h")
#include "afx/MemFile.h"
#endif
#if __has_include("afx/FileFind.h")
#include "afx/FileFind.h"
#endif
#if __has_include("afx/ArchiveException.h")
#include "afx/ArchiveException.h"
#endif
#if __has_include("afx/Archive.h")
#include "afx/Archive.h"
#endif
#if __has_include("afx/AfxResources.h")
#include "afx/AfxResources.h"
#endif
#if __has_include("afx/AfxFormat.h")
#include "afx/AfxFormat.h"
#endif
