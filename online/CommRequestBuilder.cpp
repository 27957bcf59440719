/*
 * Looks up the main frame and the active view through dynamic casts to the interfaces the online
 * code needs, and passes frame building on to CLinkRequestFrame. Each build call fetches a fresh
 * header through CurrentHeader, so no driver or target is cached between two frames. The two
 * reply-length calls use no header and therefore work without a main frame.
 */
#include "afx/afx.h"

#include "online/CommRequestBuilder.h"

#include "online/LinkOwner.h"
#include "online/ManagerErrorReporter.h"
#include "online/OutputMessageSink.h"

#include "afx/FrameWnd.h"
#include "afx/View.h"

CLinkOwner* CLinkOwner::FromMainWnd()
{
    // Null both when there is no main window and when that window is not a CLinkOwner, so one test
    // covers both cases.
    return dynamic_cast<CLinkOwner*>(AfxGetMainWnd());
}

namespace {

// May return null; a dynamic_cast of a null pointer is null again, so the FromActiveView functions
// need no check of their own.
CView* MainActiveView()
{
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return pFrame != nullptr ? pFrame->GetActiveView() : nullptr;
}

} // namespace

CManagerErrorReporter* CManagerErrorReporter::FromActiveView()
{
    return dynamic_cast<CManagerErrorReporter*>(MainActiveView());
}

COutputMessageSink* COutputMessageSink::FromActiveView() { return dynamic_cast<COutputMessageSink*>(MainActiveView()); }

namespace {

// The header of the moment, with no driver when there is no main frame to ask.
LinkHeader CurrentHeader()
{
    const CLinkOwner* owner = CLinkOwner::FromMainWnd();
    return owner != nullptr ? owner->GetLinkHeader() : LinkHeader {};
}

} // namespace

int CCommRequestBuilder::BuildRegisterRequest(BYTE nStation, BYTE, BYTE nFunction, int nAddress, int nValue,
                                              BYTE* pOut, int nOutSize)
{
    return CLinkRequestFrame::BuildRegister(CurrentHeader(), nStation, nFunction, nAddress, nValue, pOut, nOutSize);
}

int CCommRequestBuilder::BuildWriteMultipleRequest(BYTE nStation, BYTE, BYTE nFunction, int nAddress, int nWords,
                                                   const int* pWords, BYTE* pOut, int nOutSize)
{
    return CLinkRequestFrame::BuildWriteMultiple(CurrentHeader(), nStation, nFunction, nAddress, nWords, pWords, pOut,
                                                 nOutSize);
}

int CCommRequestBuilder::BuildCommandRequest(BYTE nStation, BYTE, int nCommand, int nLength, const BYTE* pData,
                                             BYTE* pOut, int nOutSize)
{
    return CLinkRequestFrame::BuildCommand(CurrentHeader(), nStation, nCommand, nLength, pData, pOut, nOutSize);
}

int CCommRequestBuilder::BuildWordWriteRequest(BYTE nStation, int nCommand, int nLength, const int* pWords,
                                               BYTE* pOut, int nOutSize)
{
    return CLinkRequestFrame::BuildWordWrite(CurrentHeader(), nStation, nCommand, nLength, pWords, pOut, nOutSize);
}

int CCommRequestBuilder::GetReplyLength(BYTE, int nCode, int nCount)
{
    // The length follows from code and count alone, so it may be asked before or after the frame
    // is built.
    return CLinkRequestFrame::GetReplyLength(nCode, nCount);
}

int CCommRequestBuilder::GetWordWriteReplyLength(int nCommand, int a, int b)
{
    return CLinkRequestFrame::GetWordWriteReplyLength(nCommand, a, b);
}
