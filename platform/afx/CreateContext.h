// CCreateContext: what a frame needs to make its view when the template creates it (passed through CREATESTRUCT's
// lpCreateParams to OnCreate and on to OnCreateClient).
#pragma once

#include "afx/Object.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
