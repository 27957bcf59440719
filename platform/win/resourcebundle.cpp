/*
 * Loads a resource bundle into memory and builds tables of its strings and items.
 * ReadResourceBundle checks the file, reads it whole, derives the bundle's name and hands over to
 * Parse, which walks the bytes with a Reader that returns false when a field would run past the
 * end. The tables point into the bundle's own bytes and nothing is copied out, so the bytes must
 * stay unchanged for as long as the entries are used. A failure at any step returns null and
 * discards the partly built bundle.
 */
#include "win/resourcebundle.h"

#include "win/errors.h"
#include "win/hostfs.h"

#include <cstring>

namespace win {
namespace {

// Reads the bundle's fields, each checked against what is left.
class Reader {
public:
    // Keeps pointers into bytes, which must outlive the reader and not be modified meanwhile.
    explicit Reader(const std::string& bytes) : m_p(bytes.data()), m_end(bytes.data() + bytes.size()) { }

    bool Word(WORD& value)
    {
        if (m_end - m_p < 2)
            return false;
        // Low byte first, built byte by byte, so neither alignment nor the host's byte order
        // matters: 34 12 gives 0x1234.
        value = static_cast<WORD>(Byte(0) | (Byte(1) << 8));
        m_p += 2;
        return true;
    }
    bool Dword(DWORD& value)
    {
        if (m_end - m_p < 4)
            return false;
        value = static_cast<DWORD>(Byte(0) | (Byte(1) << 8) | (Byte(2) << 16) | (static_cast<DWORD>(Byte(3)) << 24));
        m_p += 4;
        return true;
    }
    // length bytes and a NUL after them.
    bool Text(size_t length, const char*& text)
    {
        // length does not count the NUL. Requiring one lets the pointer serve as a C string
        // without a copy.
        if (static_cast<size_t>(m_end - m_p) < length + 1 || m_p[length] != '\0')
            return false;
        text = m_p;
        m_p += length + 1;
        return true;
    }
    bool Bytes(size_t length, const void*& data)
    {
        if (static_cast<size_t>(m_end - m_p) < length)
            return false;
        data = m_p;
        m_p += length;
        return true;
    }
    bool Skip(size_t length) { const void* ignored = nullptr; return Bytes(length, ignored); }
    bool AtEnd() const { return m_p == m_end; }
    size_t Left() const { return static_cast<size_t>(m_end - m_p); }

private:
    unsigned Byte(int k) const { return static_cast<unsigned char>(m_p[k]); }
    const char* m_p;
    const char* m_end;
};

bool Parse(ResourceBundle& bundle)
{
    Reader r(bundle.bytes);
    // The magic is compared without its terminating NUL. A file shorter than the magic compares
    // unequal.
    if (bundle.bytes.compare(0, sizeof kBundleMagic - 1, kBundleMagic) != 0 || !r.Skip(sizeof kBundleMagic - 1))
        return false;
    WORD format = 0, language = 0;
    DWORD stringCount = 0, itemCount = 0;
    if (!r.Word(format) || format != 1 || !r.Word(language) || !r.Dword(stringCount) || !r.Dword(itemCount))
        return false;
    // Every string takes at least 5 bytes and every item 12: counts beyond that are lies, not allocations to make.
    if (stringCount > r.Left() / 5 || itemCount > r.Left() / 12)
        return false;
    // The 5 above is a two-byte id, a two-byte length and the NUL of an empty text; the 12 is four
    // words and the dword size. With the counts bounded by the file's size, reserve cannot be
    // asked for an absurd amount.
    bundle.strings.reserve(stringCount);
    for (DWORD i = 0; i < stringCount; ++i) {
        WORD id = 0, length = 0;
        const char* text = nullptr;
        if (!r.Word(id) || !r.Word(length) || !r.Text(length, text))
            return false;
        // Ids must rise strictly, which rules out duplicates as well as disorder.
        if (!bundle.strings.empty() && bundle.strings.back().id >= id)
            return false;
        bundle.strings.push_back(ResourceString { id, text, length });
    }
    bundle.items.reserve(itemCount);
    for (DWORD i = 0; i < itemCount; ++i) {
        // All four words precede the optional texts. A length of 0 means there is no text, and
        // then the id must be nonzero.
        WORD typeId = 0, nameId = 0, typeLength = 0, nameLength = 0;
        if (!r.Word(typeId) || !r.Word(nameId) || !r.Word(typeLength) || !r.Word(nameLength))
            return false;
        const char* typeName = nullptr;
        const char* name = nullptr;
        if (typeLength && !r.Text(typeLength, typeName))
            return false;
        if (nameLength && !r.Text(nameLength, name))
            return false;
        if ((!typeName && typeId == 0) || (!name && nameId == 0))
            return false;
        DWORD size = 0;
        const void* data = nullptr;
        if (!r.Dword(size) || !r.Bytes(size, data))
            return false;
        bundle.items.push_back(ResourceItem { typeId, typeName, nameId, name, data, size });
    }
    // Leftover bytes mean the counts and the contents disagree, so the bundle is refused.
    if (!r.AtEnd())
        return false;
    // These pointers are taken last, when the vectors have stopped growing. The name has to be
    // final before Parse runs, since changing it later could leave this pointer dangling.
    bundle.data.name = bundle.name.c_str();
    bundle.data.language = language;
    bundle.data.strings = bundle.strings.empty() ? nullptr : bundle.strings.data();
    bundle.data.stringCount = bundle.strings.size();
    bundle.data.items = bundle.items.empty() ? nullptr : bundle.items.data();
    bundle.data.itemCount = bundle.items.size();
    return true;
}

} // namespace

std::unique_ptr<ResourceBundle> ReadResourceBundle(const std::string& hostPath)
{
    const hostfs::HostStat stat = hostfs::Stat(hostPath);
    if (!stat.exists) {
        hostfs::SetLastErrorForMissing(hostPath);
        return nullptr;
    }
    // Tested before reading, so an oversized file is not loaded.
    if (!stat.isRegular || stat.size > kMaxBundleBytes) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    auto bundle = std::make_unique<ResourceBundle>();
    if (!hostfs::ReadWholeFile(hostPath, bundle->bytes))
        return nullptr;
    const size_t slash = hostPath.find_last_of('/');
    // Takes the last path component and cuts its last extension: /opt/app/strings.de.bin becomes
    // strings.de. A dot in first place is kept, so .bundle stays whole.
    bundle->name = hostPath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t dot = bundle->name.find_last_of('.'); dot != std::string::npos && dot > 0)
        bundle->name.resize(dot);
    // The size is tested again because the file may have grown since Stat.
    if (bundle->bytes.size() > kMaxBundleBytes || !Parse(*bundle)) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    return bundle;
}

} // namespace win
