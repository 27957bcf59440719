// Builds request frames for the online engine and the remote-I/O editors. It keeps nothing: every call asks the
// main frame for the selected driver and target, so a frame follows the settings of the moment it is built. The
// mode arguments the callers pass are not part of any frame. Each builder takes its buffer's size and returns the
// frame's length, or 0 (nothing to send) without a main frame, a usable driver or room.
#pragma once

#include "win/wintypes.h"

class CCommRequestBuilder {
public:
    CCommRequestBuilder() = default;
    virtual ~CCommRequestBuilder() = default;

    int BuildRegisterRequest(BYTE nStation, BYTE nMode, BYTE nFunction, int nAddress, int nValue, BYTE* pOut,
                             int nOutSize);
    int BuildWriteMultipleRequest(BYTE nStation, BYTE nMode, BYTE nFunction, int nAddress, int nWords,
                                  const int* pWords, BYTE* pOut, int nOutSize);
    int BuildCommandRequest(BYTE nStation, BYTE nMode, int nCommand, int nLength, const BYTE* pData, BYTE* pOut,
                            int nOutSize);
    int BuildWordWriteRequest(BYTE nStation, int nCommand, int nLength, const int* pWords, BYTE* pOut, int nOutSize);
    int GetReplyLength(BYTE nMode, int nCode, int nCount);
    int GetWordWriteReplyLength(int nCommand, int a, int b);
};
