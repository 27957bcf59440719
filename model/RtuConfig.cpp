/*
 * Resets the adapter settings and gateway separately from the special-module entries and their
 * count, so that neither reset touches the other's fields.
 */
#include "model/RtuConfig.h"

void CRtuConfig::SetDefaults()
{
    nInputLength = 0;
    nOutputLength = 0;
    nDiPoints = 0;
    nDoPoints = 0;
    nAdapterValue1 = 0;
    nAdapterValue2 = 0;
    nDiagInterval = 5;
    nOfflineTreatment = Alarm;
    nErrorTreatment = Alarm;
    bControlStatusWords = 0;
    gateway.SetDefaults();
}

void CRtuConfig::ClearSpecialModules()
{
    nSpecialModules = 0;
    for (RtuModuleEntry& module : specialModules)
        module = RtuModuleEntry();
}
