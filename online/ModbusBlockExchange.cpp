/*
 * Builds the frames of the block handshake and names the step that follows an answered one.
 * HandshakeOf links coil on, block write, command on and status poll, then command off, coil off
 * and idle; the caller moves on from the poll and the reply read itself. The current step is not
 * kept here, and every frame goes into the same buffer, so one must be used before the next is
 * built.
 */
#include "online/ModbusBlockExchange.h"

#include "online/CommRequestBuilder.h"
#include "online/ScannerFrames.h"

using namespace scannerframes;

CModbusBlockExchange::CModbusBlockExchange(BYTE nStation, BYTE* pOut, int nOutSize)
    : m_nStation(nStation), m_pOut(pOut), m_nOutSize(nOutSize)
{
}

int CModbusBlockExchange::BuildRegister(BYTE nFunction, int nAddress, int nValue, int nCount, int& nReplyLength) const
{
    CCommRequestBuilder builder;
    // Set before the frame is built, so it holds a value even when the build returns 0.
    nReplyLength = builder.GetReplyLength(0, nFunction, nCount);
    return builder.BuildRegisterRequest(m_nStation, 0, nFunction, nAddress, nValue, m_pOut, m_nOutSize);
}

int CModbusBlockExchange::BuildStep(int nStep, int nSlot, int& nReplyLength) const
{
    // Registers of neighbouring slots lie kUnitStride apart, while the request coils are
    // consecutive, one per slot.
    const int unit = kUnitStride * nSlot;
    switch (nStep) {
    case kCommandOff:
    case kCommandOn:
        return BuildRegister(kWriteRegister, kCommandRegister + unit, nStep == kCommandOn ? 1 : 0, 1, nReplyLength);
    case kStatusPoll:
        return BuildRegister(kReadRegisters, kReplyWindow + unit, 1, 1, nReplyLength);
    case kCoilOn:
    case kCoilOff:
        return BuildRegister(kWriteCoil, kRequestCoil + nSlot, nStep == kCoilOn ? kCoilValueOn : 0, 1, nReplyLength);
    case kReplyRead:
        return BuildRegister(kReadRegisters, kReplyWindow + unit, kReplyBlockWords, kReplyBlockWords, nReplyLength);
    default:
        // The block write ends up here too, as it needs words: use BuildBlock. nReplyLength is
        // left unchanged.
        return 0;
    }
}

int CModbusBlockExchange::BuildBlock(int nSlot, const int* pWords, int nCount, int& nReplyLength) const
{
    CCommRequestBuilder builder;
    nReplyLength = builder.GetReplyLength(0, kWriteRegisters, nCount);
    return builder.BuildWriteMultipleRequest(m_nStation, 0, kWriteRegisters, kRequestWindow + kUnitStride * nSlot,
                                             nCount, pWords, m_pOut, m_nOutSize);
}

CModbusBlockExchange::Handshake CModbusBlockExchange::HandshakeOf(int nStep)
{
    switch (nStep) {
    case kCommandOff: return { kWriteRegister, kCoilOff };
    case kCommandOn: return { kWriteRegister, kStatusPoll };
    case kCoilOn: return { kWriteCoil, kBlockWrite };
    case kCoilOff: return { kWriteCoil, kIdle };
    case kBlockWrite: return { kWriteRegisters, kCommandOn };
    default: return { -1, nStep };
    }
}

bool CModbusBlockExchange::Echoes(const CLinkReply& reply, BYTE nSequence)
{
    return reply.Byte(kBlockStart) == nSequence;
}
