/*
 * Finds a module's version resource and looks values up in it. The size query and the copy each
 * find the block afresh, so they share no state. The value query works on the caller's copy alone:
 * it reads the block as a tree of nodes, descends by key one path part at a time, checks each
 * child against the end of its parent, and hands back a pointer into that copy.
 */
#include "win/version.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/process.h"
#include "win/resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string FileNameOf(std::string_view path)
{
    const size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A copy of the version block of the module the file stands for; the program's own when the name is the
// program's. A library loaded from a file is freed again here, so its block is copied first.
bool FindVersionBlock(LPCTSTR fileName, std::vector<BYTE>& block)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    char program[MAX_PATH] = {};
    GetModuleFileName(nullptr, program, MAX_PATH);
    // A null module stands for the program itself; only a library loaded here is freed below.
    HMODULE module = nullptr;
    bool loaded = false;
    if (!win::EqualNoCase(FileNameOf(fileName), FileNameOf(program))) {
        module = LoadLibraryEx(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!module)
            return false;
        loaded = true;
    }
    const HRSRC found = FindResource(module, MAKEINTRESOURCE(1), RT_VERSION);
    const HGLOBAL resource = found ? LoadResource(module, found) : nullptr;
    const BYTE* data = static_cast<const BYTE*>(LockResource(resource));
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (data && size >= 6)
        block.assign(data, data + size);
    if (loaded)
        FreeLibrary(module);
    if (!data || size < 6) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    return true;
}

WORD Word(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}

size_t Align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// One node of the tree: [begin, end) of its bytes, checked against the block it lies in.
struct Node {
    const BYTE* begin;
    const BYTE* end;
    std::string_view key;
    const BYTE* value;
    UINT valueBytes;
    bool text;
    const BYTE* children;
};

// A node is three words (length, value length, type), a NUL-terminated key, the value and the
// children, the last two aligned to four bytes from the node's start, not by address. For the key
// Translation, 6 + 12 is 18, so the value begins at 20. On failure node may be partly filled.
bool ReadNode(const BYTE* p, const BYTE* limit, Node& node)
{
    if (limit - p < 6)
        return false;
    const WORD length = Word(p);
    if (length < 6 || length > limit - p)
        return false;
    node.begin = p;
    node.end = p + length;
    const WORD valueLength = Word(p + 2);
    node.text = Word(p + 4) == 1;
    const BYTE* key = p + 6;
    const void* nul = std::memchr(key, 0, size_t(node.end - key));
    if (!nul)
        return false;
    node.key = std::string_view(reinterpret_cast<const char*>(key), size_t(static_cast<const BYTE*>(nul) - key));
    const BYTE* value = p + Align4(size_t(static_cast<const BYTE*>(nul) + 1 - p));
    if (value > node.end || valueLength > node.end - value)
        return false;
    node.value = value;
    node.valueBytes = valueLength;
    // The last node may end without padding, so the rounded position is held to the end, which
    // means no children.
    node.children = std::min(node.end, p + Align4(size_t(value + valueLength - p)));
    return true;
}

bool FindChild(const Node& parent, std::string_view key, Node& child)
{
    for (const BYTE* p = parent.children; p < parent.end;) {
        if (!ReadNode(p, parent.end, child))
            return false;
        if (win::EqualNoCase(child.key, key))
            return true;
        // A length is at least 6, so each step moves by 8 or more and the walk ends.
        p += Align4(size_t(child.end - child.begin));
    }
    return false;
}

} // namespace

DWORD GetFileVersionInfoSize(LPCTSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    std::vector<BYTE> block;
    return FindVersionBlock(lptstrFilename, block) ? static_cast<DWORD>(block.size()) : 0;
}

BOOL GetFileVersionInfo(LPCTSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData)
{
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<BYTE> block;
    if (!FindVersionBlock(lptstrFilename, block))
        return FALSE;
    const DWORD size = static_cast<DWORD>(block.size());
    // A short buffer still gets the part that fits before the call fails.
    std::memcpy(lpData, block.data(), std::min(size, dwLen));
    if (dwLen < size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

BOOL VerQueryValue(LPCVOID pBlock, LPCTSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen)
{
    if (!pBlock || !lpSubBlock || !lplpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BYTE* block = static_cast<const BYTE*>(pBlock);
    Node node {};
    // No size is passed in, so the root's own length word is the limit; pBlock must hold the whole
    // block.
    if (!ReadNode(block, block + Word(block), node)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    std::string_view rest(lpSubBlock);
    // Runs of backslashes count as one and a trailing one is ignored; a lone backslash leaves the
    // root node, whose value is the answer.
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of('\\');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const size_t end = rest.find('\\');
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        Node child {};
        if (!FindChild(node, part, child)) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
        node = child;
    }
    *lplpBuffer = const_cast<BYTE*>(node.value);
    // For a text the closing NUL is left out: 6 bytes are reported as 5. A node found with an
    // empty value still sets the pointer, but the call returns FALSE.
    if (puLen)
        *puLen = node.text && node.valueBytes > 0 ? node.valueBytes - 1 : node.valueBytes;
    return node.valueBytes > 0;
}
