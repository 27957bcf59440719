/*
 * Searches only the last path component for the underscore, then turns its index back into one
 * within the whole name.
 */
#include "model/HostProjectName.h"

CString CutHostProjectName(LPCTSTR projectName, BOOL bCutAtLast)
{
    const CString name(projectName ? projectName : _T(""));
    const int backslash = name.ReverseFind('\\');
    const int slash = name.ReverseFind('/');
    // Without a separator both indexes are -1, so this gives 0.
    const int componentStart = (backslash > slash ? backslash : slash) + 1;
    const CString component = name.Mid(componentStart);
    const int cut = bCutAtLast ? component.ReverseFind('_') : component.Find('_');
    if (cut < 0)
        return CString();
    return name.Left(componentStart + cut);
}
