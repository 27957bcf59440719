// D addresses of the serial module editor: the module's input and output ranges inside the station's image, shown
// either as absolute D registers ("D%d") or as offsets ("%d") as the configuration's addressing flag says; the
// parsing of typed addresses and numbers; and the conversion-format text of a read word item.
#pragma once

#include "afx/afx.h"
#include "model/SerialModuleConfig.h"
#include "model/SerialRange.h"

namespace scm {

enum class Area { Input, Output };

// The first word of the area as the editor shows it: the absolute D register in absolute addressing, the area's
// start offset otherwise.
int ShownStart(const CSerialModuleConfig& config, Area area);
int AbsoluteStart(const CSerialModuleConfig& config, Area area);
int AreaLength(const CSerialModuleConfig& config, Area area);

// "D%d" or "%d" of the area's shown start + word.
CString AddressText(const CSerialModuleConfig& config, Area area, int word);
// "D[Absolute Address] range is D%d~D%d" or "[Offset Address] range is %d~%d" over the area.
CString RangeMessage(const CSerialModuleConfig& config, Area area);
// A typed address as a word of the area: trimmed, a leading "D"/"d" dropped in absolute addressing, read by its
// leading digits. FALSE when it lies outside the area.
BOOL ParseAreaWord(const CSerialModuleConfig& config, Area area, CString text, int& word);

// The number a text starts with after trimming (an optional sign, then digits; 0 when there are none), held within
// a few digits past any field's limit so that long texts cannot wrap into an accepted value.
long long LeadingNumber(const CString& text);

// "U16-", "S32-BWS", "S32BF-" ...
CString FormatConversionText(BYTE flags);

} // namespace scm
