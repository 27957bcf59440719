// The station editor's request states that its area files start or resume (RemoteIoConfigDlgOnline.cpp sends each
// state's request and routes its reply). The monitor's polling cycle resumes at state 3 after a run command.
#pragma once

namespace stationrequest {

enum State : int {
    kScanAdapterState = 1,
    kDownloadAdapterState = 2,
    kDefaultResumeState = 3,
    kRequestAdapterRun = 4,
    kScanModuleState = 5,
    kDownloadModuleState = 6,
    kRequestModuleRun = 8,
    kUploadModuleState = 10,
    kUploadAdapterState = 11,
    kDownloadParameterState = 13,
    kParameterUploadState = 14,
    kHandshakeOpenState = 15,
    kHandshakeReadyState = 16,
    kCommitState = 17,
    kDiscardState = 18,
    kSerialWriteState = 19,
    kSerialReadState = 20,
    kSerialCloseState = 22,
    kRequestMonitor = 25,
};

} // namespace stationrequest
