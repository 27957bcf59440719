// The common open and save file dialogs: a dialog of the layer that a person can use with mouse and keyboard
// (folder box with the drives, list of folders and files matching the filter, up one level, name, type, OK and
// Cancel), answering through OPENFILENAME as Windows does. With OFN_EXPLORER it takes the explorer form: a list
// view, a places bar (extended structure only), a hook and a child template that receive its notifications.
#pragma once

#include "win/messagestructs.h"
#include "win/window.h"

#include <cstddef>

struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs of NUL-terminated description and pattern ("*.a;*.b"), ended by an empty string
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based
    LPSTR lpstrFile;    // in: the initial name (may be empty); out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    UINT_PTR(CALLBACK* lpfnHook)(HWND, UINT, WPARAM, LPARAM); // the child dialog's procedure (OFN_ENABLEHOOK)
    LPCSTR lpTemplateName; // the child template in hInstance (OFN_ENABLETEMPLATE)
    // The extended form's fields: the places bar.
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAME* LPOPENFILENAME;
typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
// The plain form ends with lpTemplateName; the extended one is the whole structure. Both are accepted.
#define OPENFILENAME_SIZE_VERSION_400 (offsetof(OPENFILENAME, lpTemplateName) + sizeof(LPCSTR))
#define OFN_EX_NOPLACESBAR 0x00000001
typedef OPENFILENAME OPENFILENAMEA;
typedef OPENFILENAME* LPOPENFILENAMEA;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_NOHOOK 0x000B
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// The dialog's controls, with the ids Windows gives them.
#define IDC_FILEDLG_TYPE 1136   // cmb1: files of type
#define IDC_FILEDLG_FOLDER 1137 // cmb2: look in
#define IDC_FILEDLG_LIST 1120   // lst1: folders and files (a list box, old form)
#define IDC_FILEDLG_NAME 1152   // edt1: file name (old form)
#define IDC_FILEDLG_UP 40961    // up one level
// The explorer form's own.
#define IDC_FILEDLG_TYPELABEL 1089  // stc2
#define IDC_FILEDLG_NAMELABEL 1090  // stc3
#define IDC_FILEDLG_FOLDERLABEL 1091 // stc4
#define IDC_FILEDLG_VIEW 1121       // lst2: the list view of folders and files
#define IDC_FILEDLG_NAMECOMBO 1148  // cmb13: file name, a combo box with an edit
#define IDC_FILEDLG_PLACES 1184     // ctl1: the places bar, a vertical tool bar

// Notifications to the hook (WM_NOTIFY with OFNOTIFY; hdr.hwndFrom is the platform dialog). A hook refuses
// CDN_FILEOK by setting DWLP_MSGRESULT nonzero.
#define CDN_FIRST (0u - 601u)
#define CDN_INITDONE (CDN_FIRST - 0u)
#define CDN_SELCHANGE (CDN_FIRST - 1u)
#define CDN_FOLDERCHANGE (CDN_FIRST - 2u)
#define CDN_SHAREVIOLATION (CDN_FIRST - 3u)
#define CDN_HELP (CDN_FIRST - 4u)
#define CDN_FILEOK (CDN_FIRST - 5u)
#define CDN_TYPECHANGE (CDN_FIRST - 6u)

struct OFNOTIFY {
    NMHDR hdr;
    LPOPENFILENAME lpOFN;
    LPSTR pszFile;
};
typedef OFNOTIFY* LPOFNOTIFY;

// Messages the hook sends to the platform dialog (its child's parent). The GET messages copy at most wParam
// bytes to lParam and answer the length with its NUL, or -1.
#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)
#define CDM_GETFOLDERIDLIST (CDM_FIRST + 0x0003)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004) // wParam the control id, lParam the text
#define CDM_HIDECONTROL (CDM_FIRST + 0x0005)    // wParam the control id
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)

// TRUE with the path in lpstrFile when the user chose a file; FALSE on Cancel (CommDlgExtendedError 0) or failure
// (its code). A buffer too small gets the size needed in its first two bytes (FNERR_BUFFERTOOSMALL).
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
inline BOOL GetOpenFileNameA(LPOPENFILENAME ofn) { return GetOpenFileName(ofn); }
inline BOOL GetSaveFileNameA(LPOPENFILENAME ofn) { return GetSaveFileName(ofn); }
DWORD CommDlgExtendedError();

// The find-and-replace dialog's answer to its owner: the registered message FINDMSGSTRING with lParam pointing at
// the dialog's FINDREPLACE. The dialog itself is not part of the layer; a program answers the message.
typedef UINT_PTR(CALLBACK* LPFRHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
struct FINDREPLACE {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    LPSTR lpstrFindWhat;
    LPSTR lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
    LPFRHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
typedef FINDREPLACE* LPFINDREPLACE;
typedef FINDREPLACE FINDREPLACEA;

#define FINDMSGSTRING "commdlg_FindReplace"
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040

namespace win {

// The modal loop of a file dialog has this kind (for the tests' scripts).
inline constexpr const char* kFileDialogLoopKind = "filedialog";

} // namespace win
