// The online step engine (TessarinViewEngine.cpp and the family files it dispatches to): the step under way, the
// request and reply of its exchange, and the counts its give-up rules keep. ResetEngineCounts clears the counts.
#pragma once

#include "win/wintypes.h"

struct ViewEngineState {
    int nStep = 0;          // 0 idle
    int nOperationCode = 0; // 7 browse or going online, 2 to 6 the phases of a transfer, 0 none
    BYTE bStepReady = 1;    // the next request may be issued
    BYTE bAwaitingReply = 0;
    int nWatchdogTicks = 0; // ticks spent not ready
    // Start delays in engine ticks; above 0 the operation starts at the delay's end.
    int nOnlineStartTicks = 0;
    int nDownloadStartTicks = 0;
    int nUploadStartTicks = 0;
    BYTE nSequence = 0; // of the command-code family's requests

    // The exchange: the request sent, the reply received, their lengths.
    BYTE txBuffer[255] {};
    BYTE rxBuffer[255] {};
    int nTxLength = 0;
    int nRxLength = 0;
    int nExpectedReplyLength = 0;
    BOOL bLogExchanges = FALSE; // the error-code log records every exchange; nothing sets it

    // Counts of the current request and step.
    int nRequestRetries = 0; // failed exchanges
    int nShortReplies = 0;   // replies under 3 bytes
    int nStepPolls = 0;      // replies that were not the step's expected one
    int nStepRestarts = 0;
    int nErrorReplyRetries = 0; // exception replies
    int nCrcErrors = 0;         // consecutive data blocks whose CRC failed
    // Going online: scanner blocks answered with another block (or another sequence) since the last sound one.
    int nWrongBlocks = 0;
    BYTE nStatusRetries = 0; // explicit replies of a browse with an unexpected status
};

// The limits of the give-up rules the engine and its family files share, and the codes of the output messages
// more than one of them writes.
namespace viewengine {
inline constexpr int kStepPollLimit = 10;
inline constexpr int kStatusPollLimit = 500;
inline constexpr int kMaxCrcErrors = 5; // consecutive data blocks whose CRC failed
inline constexpr int kNoNetworkResponseCode = 103;
inline constexpr int kRefusedCode = 107;
inline constexpr int kDownloadFailedCode = 109;
} // namespace viewengine
