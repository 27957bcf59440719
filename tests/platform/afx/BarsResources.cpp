// The resource library "barstest" of the control-bar tests: tables as tools/rcgen.py compiles this script.
//
//     9200 TOOLBAR 16, 15
//     BEGIN
//         BUTTON 33001        // ID_TEST_VIEW: handled by the view
//         SEPARATOR
//         BUTTON 33003        // ID_TEST_FRAME: handled by the frame
//         BUTTON 33012        // ID_TEST_CHECKED: handled, and checked by its update handler
//         BUTTON 33013        // ID_TEST_NOBODY: nobody handles it
//     END
//     9201 TOOLBAR 16, 15     // damaged: counts 9 buttons, holds 2
//     STRINGTABLE
//     BEGIN
//         33001 "Run the view's command\nView command"
//         33003 "Run the frame's command\nFrame command"
//         61448 "                                       "
//         61450 "                                       "
//         61451 " Offline "
//     END
#include "win/resourcedata.h"

namespace {

const win::ResourceString kStrings[] = {
    { 33001, "Run the view's command\012View command", 35 },
    { 33003, "Run the frame's command\012Frame command", 37 },
    { 61448, "                                       ", 39 },
    { 61450, "                                       ", 39 },
    { 61451, " Offline ", 9 },
};

// WORD version 1, image width, image height, count, then the ids (0 for a separator), little-endian.
const unsigned char kToolBar[] = { 1, 0, 16, 0, 15, 0, 5, 0, 0xE9, 0x80, 0, 0, 0xEB, 0x80, 0xF4, 0x80, 0xF5, 0x80 };
const unsigned char kDamaged[] = { 1, 0, 16, 0, 15, 0, 9, 0, 0xE9, 0x80, 0xEB, 0x80 };

const win::ResourceItem kItems[] = {
    { 241, nullptr, 9200, nullptr, kToolBar, sizeof kToolBar },
    { 241, nullptr, 9201, nullptr, kDamaged, sizeof kDamaged },
};

const win::ResourceModuleData& BarsTestTable()
{
    static const win::ResourceModuleData data { "barstest", 0, kStrings, 5, kItems, 2 };
    return data;
}

const win::ResourceModuleRegistration s_registerBarsTest(&BarsTestTable);

} // namespace
