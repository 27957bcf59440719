// The painter lookup every skinned control makes at each paint: the current skin's painter of the control's kind,
// else (no skinned application, no current skin, or a skin without that painter) the control's own Classic
// painter, made on first use and kept until the control goes.
#pragma once

#include "afx/WinApp.h"
#include "uikit/skins/UISkinnedApp.h"

template <class TPainter, class TClassic>
TPainter* LookupSkinPainter(TPainter* (CSkin::*accessor)() const, TClassic*& pPrivate)
{
    const auto* pApp = dynamic_cast<CUISkinnedApp*>(AfxGetApp());
    if (pApp != nullptr && pApp->GetCurrentSkin() != nullptr) {
        if (TPainter* pPainter = (pApp->GetCurrentSkin()->*accessor)(); pPainter != nullptr)
            return pPainter;
    }
    if (pPrivate == nullptr)
        pPrivate = new TClassic;
    return pPrivate;
}
