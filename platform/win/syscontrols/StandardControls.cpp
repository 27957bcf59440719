// Registers every standard control class of the layer.
#include "win/controls.h"

namespace win {

void EnsureStandardControls()
{
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    RegisterRichEditClass();
}

} // namespace win
