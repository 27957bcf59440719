// CEdsInstaller: installing devices into the program folder, the rules every install follows once: an EDS file is
// installed when it gives an identity key and is copied into EDS\ under that key; an icon of the library keeps its
// number, any other icon is copied into ICON\ under the next free number (once per source in one installer's life);
// the device's line in SYS\deviceicon.cfg names its icon.
#pragma once

#include "afx/afx.h"

#include <map>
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
    // made once per source. Empty with the cause in strError when the copy failed.
    CString IconNumberFor(const CString& iconPath, CString& strError);
    // The device's line in SYS\deviceicon.cfg; FALSE when the table was not written (its box already shown).
    BOOL RecordIcon(const CString& key, const CString& number) const;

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

    CString m_strAppDir;
    std::map<std::string, CString> m_copiedIcons; // normalised source path -> number of its copy
};
