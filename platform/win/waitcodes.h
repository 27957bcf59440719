// The timeout and results of the wait functions, shared by the queue's wait and the kernel objects'.
#pragma once

#include "win/wintypes.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
