// What the Module Configuration list and its header need of the dialog that owns them: the module record the rows
// edit, the description that defines them, which row is selected, and the refresh after a mapping change. The list
// finds it as its owner (or parent) window and knows the dialog no further.
#pragma once

#include "afx/afx.h"

class CIoModuleRecord;
class CListCtrl;
class ModuleDescription;

class CParamListOwner {
public:
    // The row kinds: none, an input channel, an output channel, a parameter.
    enum RowKind { kNoRow = 0, kInputRow = 1, kOutputRow = 2, kParameterRow = 3 };
    // What the list shows: every row of the module, its present values, or a group entry's parameters.
    enum RowsShown { kModuleRows, kPresentValueRows, kEntryRows };

    virtual CIoModuleRecord& GetListedModule() = 0;
    virtual const ModuleDescription& GetListedDescription() const = 0;
    virtual int GetRowKind() const = 0;
    virtual int GetRowNumber() const = 0;
    virtual void SetSelectedRow(int nKind, int nNumber) = 0;
    // The input or output channel rows the version in use lists.
    virtual int CountChannelRows(BOOL bInput) const = 0;
    virtual RowsShown GetRowsShown() const = 0;
    // After a mapping flag changed: the module's rows refilled, or the listed entry's mapping cells rewritten.
    virtual void RefreshAfterMappingChange(CListCtrl& list) = 0;
    // The Input and Output cells of the listed parameters rewritten.
    virtual void ShowEntryMappings(CListCtrl& list) = 0;

protected:
    ~CParamListOwner() = default;
};
