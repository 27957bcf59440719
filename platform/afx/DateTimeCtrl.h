// CDateTimeCtrl: the framework's wrapper of the layer's date and time picker; each member is one message.
#pragma once

#include "afx/ControlWnd.h"
#include "win/datetimepick.h"

class CDateTimeCtrl : public CControlWnd<DATETIMEPICK_CLASS> {
public:
    CDateTimeCtrl() = default;
    BOOL SetFormat(LPCTSTR pstrFormat) { return SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(pstrFormat)) != 0; }
    BOOL SetTime(const SYSTEMTIME* pTimeNew)
    {
        return SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(pTimeNew)) != 0;
    }
    DWORD GetTime(SYSTEMTIME* pTimeDest) const
    {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
    }
};
