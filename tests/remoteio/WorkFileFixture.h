// Module descriptions of a chosen parameter count for the work-file and attribute-image tests, and parameter records
// made to measure.
#pragma once

#include "afx/afx.h"
#include "model/IoModuleRecord.h"
#include "support/Harness.h"

#include <cstdio>
#include <string>
#include <vector>

namespace workfiletest {

// Identifiers of the made-up modules: family 2 (bits 11-13), so their mapped parameters are listed.
constexpr int kFirstTestModule = 0x1F40;

// Installs module data naming one module per count, kFirstTestModule + i with counts[i] parameters; returns nothing,
// the ids are kFirstTestModule + i.
inline void InstallModulesWithParamCounts(const std::vector<int>& counts)
{
    std::string ids = "[Module]\r\n";
    for (size_t i = 0; i < counts.size(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "0x%04X=TESTP%zu\r\n", kFirstTestModule + static_cast<int>(i), i);
        ids += line;
        const std::string mds = "[Device]\r\nModule=TESTP" + std::to_string(i) + "\r\n[ParamClass]\r\nVerNumber=0\r\n"
            + "MaxParamInst=" + std::to_string(counts[i]) + "\r\n";
        testsupport::WriteProgramFile("zrrtuconf/Module/TESTP" + std::to_string(i) + ".mds", mds);
    }
    testsupport::WriteProgramFile("zrrtuconf/Module/Module_ID.ini", ids);
}

inline CModuleParamRecord Param(int type, int field, const char* initial = "", BYTE mapping = 0)
{
    CModuleParamRecord param;
    param.nParameterType = type;
    param.nFieldType = field;
    param.strInitial = initial;
    param.bMapping = mapping;
    return param;
}

// A bit union of a type: its choice texts from the bits of value, as many as the file keeps (16 for type 3).
inline CModuleParamRecord UnionParam(int type, unsigned value, BYTE mapping = 0)
{
    CModuleParamRecord param = Param(type, 10, "", mapping);
    const int bits = type == 3 ? 16 : CModuleParamRecord::kUnionPairs;
    for (int k = 0; k < bits; ++k)
        param.unionPairs[k].strValue = (value >> k) & 1u ? "1" : "0";
    return param;
}

} // namespace workfiletest
