// The window that owns the link to the communication manager (the main frame): what a request header needs at the
// moment a request is built, and the link itself. Code below the application reaches the frame through this.
#pragma once

#include "online/CommLink.h"
#include "online/LinkRequestFrame.h"

class CLinkOwner {
public:
    virtual ~CLinkOwner() = default;

    // The selected driver, the Ethernet target and the document's channel and family, as they are now.
    virtual LinkHeader GetLinkHeader() const = 0;
    virtual CCommLink& GetCommLink() = 0;

    // The application's main window when it owns the link; null otherwise.
    static CLinkOwner* FromMainWnd();
};
