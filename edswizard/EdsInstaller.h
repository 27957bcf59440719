// CEdsInstaller: installing devices into the program folder, the rules every install follows once: an EDS file is
// installed when it gives an identity key and is copied into EDS\ under that key; an icon of the library keeps its
// number, any other icon is copied into ICON\ under the next free number (once per source in one installer's life);
// the device's line in SYS\deviceicon.cfg names its icon.
#pragma once

#include "afx/afx.h"
#include "devices/EdsReaderIconConfig.h"

#include <map>
#include <set>
#include <string>

class CEdsInstaller {
public:
    CEdsInstaller();

    CString EdsFolder() const { return m_strAppDir + "\\EDS"; }
    CString IconFolder() const { return m_strAppDir + "\\ICON"; }
    CString ConfigPath() const { return m_strAppDir + "\\SYS\\deviceicon.cfg"; }
    CString DefaultIconPath() const { return IconFolder() + "\\99999.ICO"; }

    // The identity key of an existing regular file whose [Device] section gives one; empty otherwise.
    static CString InstallableKey(const CString& edsPath);
    // Copies the EDS file into the EDS folder as key + ".eds" (a file already there is the source itself and stays);
    // FALSE with the cause in strError.
    BOOL CopyEds(const CString& edsPath, const CString& key, CString& strError) const;
    // The number of a library icon: its folder is the icon folder and its name five digits and ".ICO" (any case);
    // -1 for any other icon.
    int LibraryNumber(const CString& iconPath) const;
    // The number the next new icon takes: the count of icon files less one, or the next higher one not in use.
    int NextIconNumber() const;
    // The five-digit number of an icon for the table: a library icon's own, or that of its copy into the library,
    // made once per source. Empty with the cause in strError when the copy failed. The folder is counted for the
    // installer's first new icon and listed once for the later ones: each takes the next number not in use after
    // the last copy, which is what a new count would give while nothing but this installer adds icons.
    CString IconNumberFor(const CString& iconPath, CString& strError);
    // The device's line in SYS\deviceicon.cfg; FALSE when it was not recorded (its box already shown). The line is
    // written at once, or, once HoldRecords was called, with every other line by WriteRecords (or the destructor):
    // a folder install writes the table once, not once per device.
    BOOL RecordIcon(const CString& key, const CString& number);
    void HoldRecords() { m_bHoldRecords = TRUE; }
    // Writes the lines held; FALSE when the table could not be written (its box already shown).
    BOOL WriteRecords() { return m_records.Write(); }

    // The identity of an installed EDS file: its name without the final ".eds" (any case), as the catalogue names
    // its nodes. For a file named by its key this is the key.
    static CString InstalledKey(const CString& edsPath);
    // A key the icon table holds lines for: exactly 20 hexadecimal digits.
    static BOOL IsTableKey(const CString& key);
    // The number recorded for an installed device, "" when its key is not a table key or it has no line.
    CString RecordedIcon(const CString& key) const;
    // The library icon of a number: the icon folder, the number and ".ICO".
    CString IconPath(const CString& number) const { return IconFolder() + "\\" + number + ".ICO"; }

    // The text of a failed copy: "%1 could not be copied to %2: %3".
    static CString CopyFailure(const CString& from, const CString& to);

private:
    static std::string Normalised(const CString& path);
    // The first number from 'from' up whose icon file does not exist.
    int FreeIconNumber(int from) const;
    // The same from the names of the icon folder, listed at the first call, with the copies made since.
    int FreeListedIconNumber(int from);

    CString m_strAppDir;
    std::map<std::string, CString> m_copiedIcons; // normalised source path -> number of its copy
    int m_nNextIcon = -1;                         // where the next new icon's number is looked for; -1: count
    std::set<std::string> m_iconNames;            // upper-case names in the icon folder, once listed
    BOOL m_bIconsListed = FALSE;
    CIconConfigEdit m_records;
    BOOL m_bHoldRecords = FALSE;
};
