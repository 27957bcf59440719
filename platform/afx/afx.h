// The framework as the program sees it: include this first, as a framework program includes its framework header.
#pragma once

#include "win/win32.h"

#include "afx/String.h"
#include "afx/Object.h"
#include "afx/Collections.h"
#include "afx/Time.h"
#include "afx/Exception.h"
#include "afx/FileException.h"
#include "afx/File.h"
#include "afx/StdioFile.h"
#include "afx/MemFile.h"
#include "afx/FileFind.h"
#include "afx/ArchiveException.h"
#include "afx/Archive.h"
#include "afx/AfxResources.h"
#include "afx/AfxFormat.h"
#include "afx/Geometry.h"
#include "afx/CmdTarget.h"
#include "afx/CmdUI.h"
#include "afx/MessageMap.h"
#include "afx/GdiObject.h"
#include "afx/Dc.h"
#include "afx/Wnd.h"
#include "afx/HandleMap.h"
#include "afx/WinThread.h"
#include "afx/WinApp.h"
#include "afx/Dialog.h"
#include "afx/DataExchange.h"
#include "afx/Button.h"
#include "afx/Edit.h"
#include "afx/Static.h"
#include "afx/ListBox.h"
#include "afx/ComboBox.h"
#include "afx/ScrollBar.h"
#include "afx/PropertyPage.h"
#include "afx/PropertySheet.h"
#include "afx/FileDialog.h"
#include "afx/Sync.h"
// Headers still being written appear as they land.
#if __has_include("afx/ImageList.h")
#include "afx/ImageList.h"
#endif
#if __has_include("afx/TreeCtrl.h")
#include "afx/TreeCtrl.h"
#endif
#if __has_include("afx/ListCtrl.h")
#include "afx/ListCtrl.h"
#endif
#if __has_include("afx/HeaderCtrl.h")
#include "afx/HeaderCtrl.h"
#endif
#if __has_include("afx/TabCtrl.h")
#include "afx/TabCtrl.h"
#endif
#if __has_include("afx/ProgressCtrl.h")
#include "afx/ProgressCtrl.h"
#endif
#if __has_include("afx/SpinButtonCtrl.h")
#include "afx/SpinButtonCtrl.h"
#endif
#if __has_include("afx/ToolTipCtrl.h")
#include "afx/ToolTipCtrl.h"
#endif
#if __has_include("afx/IPAddressCtrl.h")
#include "afx/IPAddressCtrl.h"
#endif
#if __has_include("afx/Menu.h")
#include "afx/Menu.h"
#endif
#if __has_include("afx/Document.h")
#include "afx/Document.h"
#endif
#if __has_include("afx/View.h")
#include "afx/View.h"
#endif
#if __has_include("afx/ScrollView.h")
#include "afx/ScrollView.h"
#endif
#if __has_include("afx/FrameWnd.h")
#include "afx/FrameWnd.h"
#endif
#if __has_include("afx/DocTemplate.h")
#include "afx/DocTemplate.h"
#endif
#if __has_include("afx/SingleDocTemplate.h")
#include "afx/SingleDocTemplate.h"
#endif
#if __has_include("afx/RecentFileList.h")
#include "afx/RecentFileList.h"
#endif
#if __has_include("afx/CommandLineInfo.h")
#include "afx/CommandLineInfo.h"
#endif
#if __has_include("afx/ControlBar.h")
#include "afx/ControlBar.h"
#endif
#if __has_include("afx/ToolBarCtrl.h")
#include "afx/ToolBarCtrl.h"
#endif
#if __has_include("afx/StatusBarCtrl.h")
#include "afx/StatusBarCtrl.h"
#endif
#if __has_include("afx/ToolBar.h")
#include "afx/ToolBar.h"
#endif
#if __has_include("afx/StatusBar.h")
#include "afx/StatusBar.h"
#endif
#if __has_include("afx/DockBar.h")
#include "afx/DockBar.h"
#endif
#if __has_include("afx/DockContext.h")
#include "afx/DockContext.h"
#endif
#if __has_include("afx/MiniFrameWnd.h")
#include "afx/MiniFrameWnd.h"
#endif
#if __has_include("afx/MiniDockFrameWnd.h")
#include "afx/MiniDockFrameWnd.h"
#endif
#if __has_include("afx/PrintDialog.h")
#include "afx/PrintDialog.h"
#endif
#if __has_include("afx/PrintInfo.h")
#include "afx/PrintInfo.h"
#endif
#if __has_include("afx/PreviewView.h")
#include "afx/PreviewView.h"
#endif
