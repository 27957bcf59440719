// The framework's own error texts, shared by the file and archive exceptions.
#pragma once

#include "afx/String.h"

namespace afx_detail {

// Framework text nID with every "%1" replaced by insert; empty when the table lacks the text.
CString FormatFrameworkText(UINT nID, LPCTSTR insert);

// Copies text into a caller's buffer of nMax characters, truncating as lstrcpyn does; FALSE when there is no room.
BOOL CopyToBuffer(const CString& text, LPTSTR buffer, UINT nMax);

} // namespace afx_detail
