/*
 * Turns the module search's datagram record into bytes and back. A writer and a reader each walk a
 * pointer through the buffer, so the order of their calls is the layout: building and parsing must
 * name the same fields in the same order. Neither knows the buffer's length; the caller provides a
 * full datagram's worth of bytes.
 */
#include "app/ModuleSearchPacket.h"

#include <cstring>

namespace {

class Writer {
public:
    explicit Writer(BYTE* p) : p_(p) { }
    void Word(WORD v)
    {
        *p_++ = static_cast<BYTE>(v >> 8);
        *p_++ = static_cast<BYTE>(v);
    }
    void Long(DWORD v)
    {
        Word(static_cast<WORD>(v >> 16));
        Word(static_cast<WORD>(v));
    }
    void Raw(const BYTE* bytes, size_t n)
    {
        std::memcpy(p_, bytes, n);
        p_ += n;
    }

private:
    BYTE* p_;
};

class Reader {
public:
    explicit Reader(const BYTE* p) : p_(p) { }
    WORD Word()
    {
        const WORD v = static_cast<WORD>(p_[0] << 8 | p_[1]);
        p_ += 2;
        return v;
    }
    DWORD Long()
    {
        // The high word is read in a statement of its own, because two Word() calls in one
        // expression could run in either order.
        const DWORD high = Word();
        return high << 16 | Word();
    }
    void Raw(BYTE* bytes, size_t n)
    {
        std::memcpy(bytes, p_, n);
        p_ += n;
    }

private:
    const BYTE* p_;
};

} // namespace

ModuleSearchDatagram CModuleSearchPacket::SearchRequest(DWORD dwSequence)
{
    ModuleSearchDatagram request;
    request.nCode = kRequestCode;
    request.nVersion = 1;
    request.dwSequence = dwSequence;
    return request;
}

int CModuleSearchPacket::BuildSearchRequest(const ModuleSearchDatagram& d, BYTE* pOut)
{
    Writer w(pOut);
    w.Word(d.nCode);
    w.Word(d.nVersion);
    w.Long(d.dwSequence);
    w.Word(d.nStatus);
    w.Raw(d.raw1, sizeof d.raw1);
    w.Word(d.nWord1);
    w.Word(d.nWord2);
    w.Raw(d.raw2, sizeof d.raw2);
    w.Long(d.dwLong1);
    w.Long(d.dwLong2);
    w.Word(d.nWord3);
    w.Word(d.nWord4);
    // The fields written add up to this size: 2+2+4+2+6+2+2+4+4+4+2+2 = 36.
    return kDatagramSize;
}

int CModuleSearchPacket::ParseSearchReply(const BYTE* pIn, ModuleSearchDatagram& d)
{
    Reader r(pIn);
    d.nCode = r.Word();
    d.nVersion = r.Word();
    d.dwSequence = r.Long();
    d.nStatus = r.Word();
    r.Raw(d.raw1, sizeof d.raw1);
    d.nWord1 = r.Word();
    d.nWord2 = r.Word();
    r.Raw(d.raw2, sizeof d.raw2);
    d.dwLong1 = r.Long();
    d.dwLong2 = r.Long();
    d.nWord3 = r.Word();
    d.nWord4 = r.Word();
    // The 1 says only that the bytes were unpacked; code, sequence and status are left for the
    // caller to judge.
    return 1;
}
