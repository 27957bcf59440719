/*
 * Builds error texts from the framework's string table and hands them out in caller-supplied
 * buffers. FileErrorMessage chains the steps: FileErrorText picks the name, FormatFrameworkText
 * fills it in, and CopyToBuffer truncates the result to fit.
 */
#include "afx/ErrorText.h"

#include "afx/AfxResources.h"
#include "win/crt.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace afx_detail {

namespace {
constexpr UINT kUnnamedFileId = 61871;
}

CString FormatFrameworkText(UINT nID, LPCTSTR insert)
{
    std::string text;
    if (!AfxLoadResourceString(nID, text))
        return CString();
    const std::string value = insert ? insert : "";
    std::string out;
    out.reserve(text.size() + value.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // One pass over the template, so a "%1" inside the inserted name stays as it is. The
        // length test lets a lone "%" at the end through as text.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
            out += value;
            ++i;
            continue;
        }
        out += text[i];
    }
    return CString(out.data(), static_cast<int>(out.size()));
}

BOOL CopyToBuffer(const CString& text, LPTSTR buffer, UINT nMax)
{
    if (!buffer || nMax == 0)
        return FALSE;
    win::CopyTextTruncated(std::string_view(text, static_cast<size_t>(text.GetLength())), buffer, nMax);
    return TRUE;
}

CString FileErrorText(UINT nID, const CString& fileName)
{
    const CString name = fileName.IsEmpty() ? FormatFrameworkText(kUnnamedFileId, "") : fileName;
    return FormatFrameworkText(nID, name);
}

BOOL FileErrorMessage(UINT nID, const CString& fileName, LPTSTR buffer, UINT nMax, UINT* pnHelpContext)
{
    // Set before the copy, so the caller gets the id even without a usable buffer.
    if (pnHelpContext)
        *pnHelpContext = nID;
    return CopyToBuffer(FileErrorText(nID, fileName), buffer, nMax);
}

} // namespace afx_detail
