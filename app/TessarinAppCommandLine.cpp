// The host programming software's command line: the language, the host project's name and the launch values, all
// in one quoted parameter.
#include "afx/afx.h"

#include "app/TessarinApp.h"

#include "win/crt.h"
#include "win/process.h"

#include <cstring>
#include <string_view>

namespace {

constexpr int kDefaultLanguageId = 1033;

bool IsSpaceOrLineBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The command line without the program's own path in front, which GetCommandLine always gives first.
CString WithoutProgramPath(CString line)
{
    line.TrimLeft();
    char program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileName(nullptr, program, MAX_PATH);
    if (length == 0)
        return line;
    const CString path(program);
    CString rest;
    if (line.GetLength() >= path.GetLength() + 2 && line[0] == '"'
        && line.Mid(1, path.GetLength()).CompareNoCase(path) == 0 && line[path.GetLength() + 1] == '"')
        rest = line.Mid(path.GetLength() + 2);
    else if (line.Left(path.GetLength()).CompareNoCase(path) == 0)
        rest = line.Mid(path.GetLength());
    else
        return line;
    if (!rest.IsEmpty() && !IsSpaceOrLineBreak(rest[0]))
        return line; // a longer name that only starts like the program's
    return rest;
}

// The text up to the first separator; the rest after it. Without a separator the token is empty and the rest
// unchanged, so what is left over lands in later fields.
CString NextToken(CString& rest, char separator)
{
    const int at = rest.Find(separator);
    if (at < 0)
        return CString();
    CString token = rest.Left(at);
    rest = rest.Mid(at + 1);
    return token;
}

int DecimalValue(CString token)
{
    token.Trim();
    return ::StrToInt(token);
}

void CopyProjectName(HostLaunchInfoRecord& info, const CString& name)
{
    win::CopyTextTruncated(std::string_view(name, name.GetLength()), info.projectName, sizeof info.projectName);
}

} // namespace

void CTessarinApp::ParseHostCommandLine(HostLaunchInfoRecord& info, LPCTSTR lpszCommandLine)
{
    CString rest = WithoutProgramPath(lpszCommandLine != nullptr ? lpszCommandLine : "");
    rest.Trim();
    // The host passes its whole parameter list as one quoted string.
    rest = rest.GetLength() >= 2 ? rest.Mid(1, rest.GetLength() - 2) : CString();
    info.hostSlot = 0;
    if (rest.IsEmpty() || rest.Find('_') < 0) {
        info.languageId = kDefaultLanguageId;
        std::memset(info.projectName, ' ', sizeof info.projectName - 1);
        info.projectName[sizeof info.projectName - 1] = '\0';
        info.launchedByHost = 0;
        for (int& value : info.hostValues)
            value = 0;
        return;
    }
    info.languageId = DecimalValue(NextToken(rest, ' '));
    rest.Trim();
    rest = rest.Mid(1); // the opening quote
    CString name = NextToken(rest, '\'');
    name.Trim();
    CopyProjectName(info, name);
    int values[5] = {};
    for (int& value : values) {
        rest.Trim();
        value = DecimalValue(NextToken(rest, ' '));
    }
    info.launchedByHost = values[0];
    for (int i = 0; i < 4; ++i)
        info.hostValues[i] = values[i + 1];
    info.hostValues[4] = DecimalValue(rest);
}
