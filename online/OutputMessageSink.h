// The Message Output window as code below the application reaches it: the project view appends its lines.
#pragma once

#include "afx/afx.h"

class COutputMessageSink {
public:
    virtual ~COutputMessageSink() = default;

    // Appends a line with the current local time, the code and the text.
    virtual void AddOutputMessage(int code, CString text) = 0;

    // The main frame's active view when it writes there; null otherwise.
    static COutputMessageSink* FromActiveView();
};
