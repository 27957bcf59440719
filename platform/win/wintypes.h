// Basic types, handles and constants of the system layer. Numbers are the ones Windows uses, because they cross
// boundaries (files, resources, messages exchanged with other processes).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// Built on uint32_t because unsigned long has 64 bits on LP64 hosts, while this type must keep 32
// wherever its values leave the process.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int INT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
// TCHAR is plain char, so LPCTSTR and LPCSTR are one type and a count of characters is a count of
// bytes.
typedef char TCHAR;
typedef unsigned char UCHAR;
typedef float FLOAT;
// WPARAM, LPARAM and LRESULT have the width of a pointer, so a pointer passed in a message comes
// back whole. Putting one through DWORD or LONG on a 64-bit host would lose its upper half.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef DWORD COLORREF;
typedef WORD ATOM;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef LONG HRESULT;
typedef DWORD LCID;
typedef WORD LANGID;

// Makes a pointer to a struct of its own for each name, so handing an HMENU to a parameter of type
// HWND fails to compile.
#define VELTRANE_DECLARE_HANDLE(name) \
    struct name##__;                  \
    typedef name##__* name

// Every handle is an opaque value issued by the layer's handle table; none is ever dereferenced.
typedef void* HANDLE;
VELTRANE_DECLARE_HANDLE(HWND);
VELTRANE_DECLARE_HANDLE(HMENU);
VELTRANE_DECLARE_HANDLE(HDC);
// As a void pointer this takes HFONT, HPEN, HBRUSH or HBITMAP without a cast; going back to the
// specific type needs one.
typedef void* HGDIOBJ;
VELTRANE_DECLARE_HANDLE(HFONT);
VELTRANE_DECLARE_HANDLE(HPEN);
VELTRANE_DECLARE_HANDLE(HBRUSH);
VELTRANE_DECLARE_HANDLE(HBITMAP);
VELTRANE_DECLARE_HANDLE(HRGN);
VELTRANE_DECLARE_HANDLE(HPALETTE);
VELTRANE_DECLARE_HANDLE(HICON);
typedef HICON HCURSOR;
VELTRANE_DECLARE_HANDLE(HIMAGELIST);
VELTRANE_DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
VELTRANE_DECLARE_HANDLE(HRSRC);
typedef void* HGLOBAL;
typedef void* HLOCAL;
VELTRANE_DECLARE_HANDLE(HHOOK);
VELTRANE_DECLARE_HANDLE(HKEY);
VELTRANE_DECLARE_HANDLE(HACCEL);
typedef HKEY* PHKEY;
// Unsigned, so a check for a value below zero can never succeed.
typedef UINT_PTR SOCKET;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL nullptr
#endif
#define MAX_PATH 260
// All bits set and therefore not null: a null check does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
// A 64-bit size can have these same bits as its low half, so this value alone does not prove
// failure; GetLastError has to settle it.
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))
#define INVALID_SET_FILE_POINTER (static_cast<DWORD>(-1))

// The result is unsigned. A negative coordinate packed in a message must be cast to SHORT after
// extraction: 0xFFFF comes out as 65535, not -1.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr WORD MAKEWORD(DWORD_PTR lo, DWORD_PTR hi) { return static_cast<WORD>((lo & 0xFF) | ((hi & 0xFF) << 8)); }
// Each half is masked first, so stray upper bits cannot spill over. The result is signed: lo 0 and
// hi 0xFFFF give 0xFFFF0000, which is -65536.
constexpr LONG MAKELONG(DWORD_PTR lo, DWORD_PTR hi) { return static_cast<LONG>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)); }
// Red sits in the lowest byte, the reverse of the usual web notation: RGB(255, 128, 0) is
// 0x000080FF.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// The id is cut to 16 bits, so 70000 would become 4464. The result is a number in pointer form and
// must not be read as text.
inline LPCSTR MAKEINTRESOURCE(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))); }
// Has to be asked before such a pointer is treated as a string. Null also answers true, as its
// upper bits are zero.
inline bool IS_INTRESOURCE(LPCSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
// right and bottom lie just outside the area, so the width is right - left with no 1 added.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef POINT* LPPOINT;
typedef SIZE* LPSIZE;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Aligned to 4 bytes only; join the halves by shifting instead of casting the address to a 64-bit
// integer pointer.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// The halves overlay QuadPart in this order only on a little-endian host. HighPart carries the
// sign: -1 reads as HighPart -1 and LowPart 0xFFFFFFFF.
union LARGE_INTEGER {
    struct { DWORD LowPart; LONG HighPart; } u;
    LONGLONG QuadPart;
};

// Generic access rights, asked for when opening files and registry keys.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

// Error numbers of GetLastError.
#define ERROR_SUCCESS 0L
// Same value as ERROR_SUCCESS, so a switch can have a case for only one of the two.
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_CURRENT_DIRECTORY 16L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_BAD_NETPATH 53L
#define ERROR_FILE_EXISTS 80L
#define ERROR_CANNOT_MAKE 82L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_NOT_LOCKED 158L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_NOT_OWNER 288L
#define ERROR_INVALID_ADDRESS 487L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_CANCELLED 1223L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_KEY_DELETED 1018L
#define ERROR_NO_SYSTEM_RESOURCES 1450L
#define ERROR_TIMEOUT 1460L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_RESOURCE_NOT_FOUND 1817L

#define S_OK (static_cast<HRESULT>(0L))
#define S_FALSE (static_cast<HRESULT>(1L))
// The cast to a signed 32-bit type makes the failure codes negative, which FAILED relies on:
// 0x80004005 becomes -2147467259.
#define E_FAIL (static_cast<HRESULT>(0x80004005L))
// The low 16 bits hold a Windows error number: 0x57 is 87, ERROR_INVALID_PARAMETER. In
// E_OUTOFMEMORY, 0x0E is 14, ERROR_OUTOFMEMORY.
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057L))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000EL))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001L))
// S_FALSE is 1 and counts as success here, so code that must tell it from S_OK has to compare the
// value itself.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

#define WINAPI
#define CALLBACK
#define APIENTRY
