// The display backend: the only code that talks to Qt. It grows with the windowing layer.
#include "display/Backend.h"

#include <QtGlobal>

namespace display {

const char* BackendVersion() { return qVersion(); }

} // namespace display
