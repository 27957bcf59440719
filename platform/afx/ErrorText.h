// The framework's own error texts, shared by the file and archive exceptions.
#pragma once

#include "afx/String.h"

namespace afx_detail {

// Framework text nID with every "%1" replaced by insert; empty when the table lacks the text.
CString FormatFrameworkText(UINT nID, LPCTSTR insert);

// Copies text into a caller's buffer of nMax characters, truncating as lstrcpyn does; FALSE when there is no room.
BOOL CopyToBuffer(const CString& text, LPTSTR buffer, UINT nMax);

// A file or archive error's text: framework text nID with "%1" standing for the file, or for the framework's words
// for an unnamed one when fileName is empty.
CString FileErrorText(UINT nID, const CString& fileName);

// GetErrorMessage of such an error: its text copied into the buffer, its message id as the help context.
BOOL FileErrorMessage(UINT nID, const CString& fileName, LPTSTR buffer, UINT nMax, UINT* pnHelpContext);

} // namespace afx_detail
