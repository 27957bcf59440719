// CWinApp: the command line, the shell commands of start-up, file-type registration, boxes and help.
#include "afx/WinApp.h"

#include "afx/AfxResources.h"
#include "afx/CommandLineInfo.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/Wnd.h"
#include "win/crt.h"
#include "win/fileapi.h"
#include "win/hostfs.h"
#include "win/ole/oleauto.h"
#include "win/process.h"
#include "win/registry.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The program's arguments after its own path, split as the C run-time splits a Windows command line: blanks
// separate, double quotes group (and are dropped), a backslash before a quote escapes it.
std::vector<std::string> SplitCommandLine(const char* line)
{
    std::vector<std::string> args;
    if (!line)
        return args;
    std::string current;
    bool inQuotes = false;
    bool any = false;
    for (const char* p = line; *p; ++p) {
        if (*p == '\\') {
            size_t slashes = 0;
            while (p[slashes] == '\\')
                ++slashes;
            if (p[slashes] == '"') {
                current.append(slashes / 2, '\\');
                if (slashes % 2) {
                    current += '"';
                    p += slashes;
                    any = true;
                    continue;
                }
                p += slashes - 1;
                continue;
            }
            current.append(slashes, '\\');
            p += slashes - 1;
            any = true;
            continue;
        }
        if (*p == '"') {
            inQuotes = !inQuotes;
            any = true;
            continue;
        }
        if ((*p == ' ' || *p == '\t') && !inQuotes) {
            if (any)
                args.push_back(current);
            current.clear();
            any = false;
            continue;
        }
        current += *p;
        any = true;
    }
    if (any)
        args.push_back(current);
    if (!args.empty())
        args.erase(args.begin()); // the program itself
    return args;
}

// A plain host path ("/home/me/line.tzd") starts with '/' as a switch does. No switch holds a separator or a dot,
// so such an argument is a file name, and so is one that names a file or folder the host has.
bool IsHostPath(const std::string& arg)
{
    if (arg.size() < 2 || arg[0] != '/')
        return false;
    if (arg.find_first_of("/\\.", 1) != std::string::npos)
        return true;
    return win::hostfs::Stat(arg).exists;
}

BOOL SetKeyValue(HKEY hRoot, const std::string& key, const std::string& value)
{
    HKEY hKey = nullptr;
    if (::RegCreateKey(hRoot, key.c_str(), &hKey) != ERROR_SUCCESS)
        return FALSE;
    const LONG result = ::RegSetValueEx(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(hKey);
    return result == ERROR_SUCCESS;
}

std::string ExecutablePath()
{
    char path[MAX_PATH * 2] = {};
    ::GetModuleFileName(nullptr, path, sizeof path);
    return path;
}

// Where the desktop looks for mime types and applications of this user: $VELTRANE_HOME when set (tests), else the
// XDG data home.
std::string DesktopDataHome()
{
    if (const char* home = std::getenv("VELTRANE_HOME"); home && *home)
        return std::string(home) + "/share";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return data;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share";
    return {};
}

void MakeFolders(const std::string& hostPath)
{
    for (size_t slash = hostPath.find('/', 1); slash != std::string::npos; slash = hostPath.find('/', slash + 1))
        ::CreateDirectory(hostPath.substr(0, slash).c_str(), nullptr);
    ::CreateDirectory(hostPath.c_str(), nullptr);
}

std::string MimeTypeOf(const std::string& typeId)
{
    std::string lower;
    for (char c : typeId)
        lower += win::AsciiLower(c);
    return "application/x-" + lower;
}

// One argument of a desktop entry's Exec line, written so that the desktop reads it back unchanged: quoted, with a
// double quote, back quote, dollar or backslash escaped by a backslash inside the quotes; then the file's string
// escapes double every backslash again (and write a line break as backslash-n), and a '%' is written "%%" (a lone
// one would be a field code).
std::string ExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string written;
    for (char c : quoted) {
        if (c == '\\')
            written += "\\\\";
        else if (c == '\n')
            written += "\\n";
        else if (c == '%')
            written += "%%";
        else
            written += c;
    }
    return written;
}

void WriteDesktopEntries(LPCTSTR lpszAppName, const std::string& typeId, const std::string& typeName,
    const std::string& ext)
{
    const std::string home = DesktopDataHome();
    if (home.empty() || ext.size() < 2)
        return;
    const std::string mime = MimeTypeOf(typeId);
    const std::string packages = home + "/mime/packages";
    const std::string applications = home + "/applications";
    MakeFolders(packages);
    MakeFolders(applications);
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "  <mime-type type=\"" + mime + "\">\n"
                            "    <comment>" + typeName + "</comment>\n"
                            "    <glob pattern=\"*" + ext + "\"/>\n"
                            "  </mime-type>\n"
                            "</mime-info>\n";
    win::hostfs::WriteWholeFile(packages + "/" + typeId + ".xml", xml.data(), xml.size());
    // The desktop starts the host file this process runs; the program's own name for itself ends in ".exe", which
    // the host file does not.
    const std::string hostExe = win::RunningExecutableHostPath();
    if (hostExe.empty())
        return;
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(lpszAppName ? lpszAppName : "")
        + "\nExec=" + ExecArgument(hostExe) + " %f\nMimeType=" + mime + ";\nTerminal=false\n";
    win::hostfs::WriteWholeFile(applications + "/" + typeId + ".desktop", entry.data(), entry.size());
}

} // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    const std::vector<std::string> args = SplitCommandLine(::GetCommandLine());
    for (size_t i = 0; i < args.size(); ++i) {
        const BOOL bLast = i + 1 == args.size();
        if (IsHostPath(args[i])) {
            // The program sees the file in its Windows form, as every path the layer hands out.
            rCmdInfo.ParseParam(win::hostfs::ToWindowsPath(args[i]).c_str(), FALSE, bLast);
            continue;
        }
        const char* param = args[i].c_str();
        const BOOL bFlag = param[0] == '-' || param[0] == '/';
        if (bFlag)
            ++param;
        rCmdInfo.ParseParam(param, bFlag, bLast);
    }
    if (args.empty())
        rCmdInfo.ParseParam(nullptr, FALSE, TRUE);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Through the map first, so a program's own File New handler makes the document.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        // No main window means the template failed (and told the user): start-up ends.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // Open, print through the view's own command, and end.
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (!pDoc)
            return FALSE;
        if (m_pMainWnd && m_pMainWnd->m_hWnd) {
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            m_pMainWnd->SendMessage(WM_CLOSE);
        }
        return FALSE;
    }
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes(TRUE);
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
    default:
        return TRUE;
    }
}

void CWinApp::EnableShellOpen()
{
    m_bShellOpenEnabled = TRUE;
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    const std::string exe = ExecutablePath();
    int iconIndex = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString typeId;
        CString typeName;
        CString ext;
        if (!pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId)) {
            ++iconIndex;
            continue; // a template without a registry type is not registered
        }
        pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName);
        pTemplate->GetDocString(ext, CDocTemplate::filterExt);
        const std::string id(static_cast<LPCTSTR>(typeId));
        const std::string name = typeName.IsEmpty() ? id : std::string(static_cast<LPCTSTR>(typeName));
        SetKeyValue(HKEY_CLASSES_ROOT, id, name);
        SetKeyValue(HKEY_CLASSES_ROOT, id + "\\DefaultIcon", exe + "," + std::to_string(++iconIndex));
        SetKeyValue(HKEY_CLASSES_ROOT, id + "\\shell\\open\\command", "\"" + exe + "\" \"%1\"");
        if (bCompat) {
            SetKeyValue(HKEY_CLASSES_ROOT, id + "\\shell\\print\\command", "\"" + exe + "\" /p \"%1\"");
            SetKeyValue(HKEY_CLASSES_ROOT, id + "\\shell\\printto\\command",
                "\"" + exe + "\" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        }
        if (!ext.IsEmpty()) {
            SetKeyValue(HKEY_CLASSES_ROOT, std::string(static_cast<LPCTSTR>(ext)), id);
            WriteDesktopEntries(m_pszAppName, id, name, std::string(static_cast<LPCTSTR>(ext)));
        }
    }
}

void CWinApp::UnregisterShellFileTypes()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString typeId;
        if (!pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId))
            continue;
        const std::string id(static_cast<LPCTSTR>(typeId));
        for (const char* sub : { "\\shell\\printto\\command", "\\shell\\printto", "\\shell\\print\\command",
                 "\\shell\\print", "\\shell\\open\\command", "\\shell\\open", "\\shell", "\\DefaultIcon", "" })
            ::RegDeleteKey(HKEY_CLASSES_ROOT, (id + sub).c_str());
    }
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    return AfxMessageBox(lpszPrompt, nType, nIDPrompt);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // No help viewer: the request is kept for whoever asks.
    m_dwLastHelpData = dwData;
    m_nLastHelpCmd = nCmd;
    ++m_nWinHelpCalls;
}

// Initialises automation for the thread.
BOOL AfxOleInit()
{
    return SUCCEEDED(OleInitialize(nullptr));
}

void AfxEnableControlContainer()
{
}

BOOL AfxInitRichEdit()
{
    return TRUE;
}

BOOL AfxInitRichEdit2()
{
    return TRUE;
}
