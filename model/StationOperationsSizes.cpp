// The word arithmetic of a station's input and output images: the words of each module, the station's sizes, the
// Auto-Addr layout and the mapping test a download needs.
#include "model/StationOperations.h"

#include "model/SerialRange.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

using enum serialrange::Index;

// Both files treat 10 as the field type of a bit union: GetParamWords here and IsSameParameter in
// the value code, which tests the bare number. Change them together.
constexpr int kFieldUnion = 10;

int ModuleWords(const CIoModuleRecord& module, bool bInput)
{
    return bInput ? CStationOperations::GetModuleInputWords(module) : CStationOperations::GetModuleOutputWords(module);
}

// Read without giving empty slots storage.
const CIoModuleRecord& Record(const CRemoteIoStation& station, int m) { return std::as_const(station.modules)[m]; }

// nCount is capped at the number of slots, and zero or less sums to 0. Passing a slot's index
// therefore gives the words that lie before that slot.
int SumWords(const CRemoteIoStation& station, int nCount, bool bInput)
{
    int sum = 0;
    for (int m = 0; m < std::min(nCount, CRemoteIoStation::kModuleCount); ++m)
        sum += ModuleWords(Record(station, m), bInput);
    return sum;
}

// Without offset mapping the modules lie end to end and their words are simply summed. With it,
// each module lies at its own start and the furthest one sets the size. The extent is counted in
// words and doubled into bytes at the end.
int StationSize(const CRemoteIoStation& station, bool bInput)
{
    long long extent = 0;
    if (station.bOffsetMapping == 0) {
        // One word is added to the sum, so an empty station still gets 2 bytes; modules of 5 words
        // in all give 6 words, or 12 bytes.
        extent = static_cast<long long>(SumWords(station, CRemoteIoStation::kModuleCount, bInput)) + 1;
    } else {
        // The module that reaches furthest decides: the one with the greatest start (the first of equal starts),
        // a serial module by its serial range when that does not start before the module's own words.
        int best = 0;
        // Record 0's words stand in when no start is above 0. If slot 0 holds 3 words and nothing
        // is placed, the extent is 0 + 3 and the size 6 bytes.
        long long length = ModuleWords(Record(station, 0), bInput);
        bool any = false;
        for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
            const CIoModuleRecord& module = Record(station, m);
            const int words = ModuleWords(module, bInput);
            // Empty slots and modules without words in this direction cannot extend the image;
            // when that is all of them, the minimum of 2 bytes is returned.
            if (module.nConfigModuleId == 0 || words <= 0)
                continue;
            any = true;
            const int offset = bInput ? module.nInputDOffset : module.nOutputDOffset;
            const int serialStart = CStationOperations::GetSerialModuleStart(module.pSerial.get(), bInput);
            // A serial module with 3 words of its own at offset 1 and 10 serial words at start 4
            // is measured by the serial range, so best is 4 and length 10.
            if (module.nModuleId == CIoModuleRecord::kSerialModuleId
                && static_cast<unsigned>(serialStart) >= static_cast<unsigned>(offset)) {
                if (serialStart > best) {
                    best = serialStart;
                    length = CStationOperations::GetSerialModuleWords(module.pSerial.get(), bInput);
                }
            } else if (offset > best) {
                best = offset;
                length = words;
            }
        }
        if (!any)
            return 2;
        // Starts count from 1, so the sum is one more than the last word used. Start 4 with 10
        // words ends at word 13 and gives 14, the same spare word as in the summed case.
        extent = best + length;
    }
    // Damaged offsets must not overflow the size: it stays a positive even int.
    return static_cast<int>(std::clamp(extent, 1LL, static_cast<long long>(INT_MAX / 2))) * 2;
}

} // namespace

CString CStationOperations::FormatIoRange(long long nStart, long long nEnd, BOOL bRegisters)
{
    CString text;
    if (nEnd < nStart)
        return text;
    const LPCTSTR prefix = bRegisters ? _T("D") : _T("##+");
    if (nEnd == nStart)
        text.Format(_T("%s%lld"), prefix, nStart);
    else
        text.Format(_T("%s%lld ~ %s%lld"), prefix, nStart, prefix, nEnd);
    return text;
}

// The result differs from PlainWords only for bit unions: one of type 4 counts 0 words here but 2
// there, while one of type 5 counts 2 in both.
int CStationOperations::GetParamWords(const CModuleParamRecord& param)
{
    if (param.nFieldType != kFieldUnion)
        return param.PlainWords();
    // A bit union travels as a word only in its unsigned forms.
    switch (param.nParameterType) {
    case 3: return 1;
    case 5: return 2;
    default: return 0;
    }
}

// Mapped parameters belong to neither direction alone: GetModuleInputWords and
// GetModuleOutputWords both add this same sum.
int CStationOperations::SumMappedParamWords(const CIoModuleRecord& module)
{
    int words = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        if (param.bMapping != 0)
            words += param.PlainWords();
    }
    return words;
}

int CStationOperations::SumMappedParamWordsByField(const CIoModuleRecord& module)
{
    int words = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;) {
        const CModuleParamRecord& param = module.params.GetNext(pos);
        if (param.bMapping != 0)
            words += GetParamWords(param);
    }
    return words;
}

// The 0 returned without a configuration is also the value Auto-Addr stores for an unplaced range,
// so FirstUnmappedModule treats the two alike.
int CStationOperations::GetSerialModuleStart(const CSerialModuleConfig* pSerial, BOOL bInput)
{
    return pSerial != nullptr ? pSerial->nDRange[bInput ? kSerialInStart : kSerialOutStart] : 0;
}

int CStationOperations::GetSerialModuleWords(const CSerialModuleConfig* pSerial, BOOL bInput)
{
    return pSerial != nullptr ? pSerial->nDRange[bInput ? kSerialInWords : kSerialOutWords] : 0;
}

// For a serial module with 2 mapped words, a present input length of 3 and 10 serial input words,
// this gives 15.
int CStationOperations::GetModuleInputWords(const CIoModuleRecord& module)
{
    return SumMappedParamWords(module) + module.nConfigInputLength
        + (IsSerialModule(module) ? GetSerialModuleWords(module.pSerial.get(), TRUE) : 0);
}

int CStationOperations::GetModuleOutputWords(const CIoModuleRecord& module)
{
    return SumMappedParamWords(module) + module.nConfigOutputLength
        + (IsSerialModule(module) ? GetSerialModuleWords(module.pSerial.get(), FALSE) : 0);
}

int CStationOperations::SumModuleWords(const CRemoteIoStation& station, int nCount, BOOL bInput)
{
    return SumWords(station, nCount, bInput != FALSE);
}

// Walks the slots in order with one running total per direction; a module starts at the total plus
// 1. If the first module has 1 mapped word, input length 2 and output length 0, it gets offset 1
// in both directions, and the next one starts at input 4 and output 2.
void CStationOperations::AutoAssignIoOffsets(CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return;
    int inputBefore = 0;
    int outputBefore = 0;
    for (int i = 0; i < CRemoteIoStation::kModuleCount; ++i) {
        if (Record(*pStation, i).nConfigModuleId == 0)
            continue;
        // The writable access comes only after the empty slots are skipped, because it would give
        // them storage.
        CIoModuleRecord& module = pStation->modules[i];
        // The two counts have different jobs: fieldWords decides whether the module gets an
        // offset, plainWords how much room it takes. A module whose only words are a mapped bit
        // union of type 4 gets offset 0, yet the next module starts 2 words later.
        const int fieldWords = SumMappedParamWordsByField(module);
        const int plainWords = SumMappedParamWords(module);
        module.nInputDOffset = fieldWords + module.nConfigInputLength != 0 ? inputBefore + 1 : 0;
        module.nOutputDOffset = fieldWords + module.nConfigOutputLength != 0 ? outputBefore + 1 : 0;
        if (IsSerialModule(module) && module.pSerial != nullptr) {
            // The serial range follows the module's own words.
            int* range = module.pSerial->nDRange;
            // With 4 input words before it, 1 plain word and input length 2, the module's own
            // offset is 5 and its serial input starts at 4 + 1 + 2 + 1 = 8.
            range[kSerialInStart]
                = range[kSerialInWords] != 0 ? inputBefore + plainWords + module.nConfigInputLength + 1 : 0;
            range[kSerialOutStart]
                = range[kSerialOutWords] != 0 ? outputBefore + plainWords + module.nConfigOutputLength + 1 : 0;
        }
        // The totals advance last, since the offsets above need the words before this module.
        // These sums include the serial words.
        inputBefore += GetModuleInputWords(module);
        outputBefore += GetModuleOutputWords(module);
    }
}

// Damaged lengths saturate rather than wrap.
int CStationOperations::GetModuleInputLength(const CIoModuleRecord& module)
{
    // The addition is done in long long because an int sum would overflow before the clamp could
    // act.
    return static_cast<int>(std::clamp<long long>(
        static_cast<long long>(SumMappedParamWords(module)) + module.nConfigInputLength, INT_MIN, INT_MAX));
}

int CStationOperations::GetModuleOutputLength(const CIoModuleRecord& module)
{
    return static_cast<int>(std::clamp<long long>(
        static_cast<long long>(SumMappedParamWords(module)) + module.nConfigOutputLength, INT_MIN, INT_MAX));
}

int CStationOperations::SumParamWords(const CIoModuleRecord& module)
{
    int words = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;)
        words += GetParamWords(module.params.GetNext(pos));
    return words;
}

int CStationOperations::CountDoubleWordParams(const CIoModuleRecord& module)
{
    // A parameter of type 3 and one of type 5 give 1 + 2 = 3 entries. Bit unions count by their
    // type like the others, so one of type 4 also takes two.
    int entries = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos != nullptr;)
        entries += IsDoubleWordParam(module.params.GetNext(pos)) ? 2 : 1;
    return entries;
}

int CStationOperations::GetParamWordsWithLength(const CIoModuleRecord& module, BOOL bOutput)
{
    return SumMappedParamWordsByField(module) + (bOutput ? module.nConfigOutputLength : module.nConfigInputLength);
}

int CStationOperations::GetStationImageSize(const CRemoteIoStation& station, BOOL bInput)
{
    return StationSize(station, bInput != FALSE);
}

// A module's own range counts its mapped words by the enumeration-aware rule, as Auto-Addr does: a bit union the
// adapter does not carry needs no offset. A serial module's words may all be serial ones.
bool CStationOperations::NeedsOwnOffset(const CIoModuleRecord& module, BOOL bInput)
{
    const long long fieldWords = SumMappedParamWordsByField(module);
    if (bInput)
        return fieldWords + module.nConfigInputLength > 0;
    // A non-serial module with only a present output length of 4 needs an output offset; a serial
    // module with the same length does not, and FirstUnmappedModule then looks only at its serial
    // start.
    return fieldWords + (IsSerialModule(module) ? 0 : module.nConfigOutputLength) > 0;
}

// Every range Auto-Addr places must be placed.
int CStationOperations::FirstUnmappedModule(const CRemoteIoStation& station)
{
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
        const CIoModuleRecord& module = Record(station, m);
        if (module.nConfigModuleId == 0)
            continue;
        const bool serial = IsSerialModule(module);
        for (const BOOL input : { TRUE, FALSE }) {
            if ((input ? GetModuleInputWords(module) : GetModuleOutputWords(module)) <= 0)
                continue;
            // Offsets count from 1, so 0 or a negative value means not placed. Input is tested
            // before output, but either one reports the same slot.
            if (NeedsOwnOffset(module, input) && (input ? module.nInputDOffset : module.nOutputDOffset) < 1)
                return m;
            if (serial && GetSerialModuleStart(module.pSerial.get(), input) == 0)
                return m;
        }
    }
    return -1;
}
