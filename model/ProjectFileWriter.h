// Writes the blocks of a project file in the current layout. The document writes the head and calls these in
// order; every block's bytes follow the order of the format, which differs from the order of the members in many
// places. Each record goes down through its list in ProjectFileRecords.h, the list the reader reads it by.
#pragma once

#include "afx/afx.h"
#include "model/CommSettings.h"
#include "model/NetworkConfig.h"
#include "model/ProjectFileLayout.h"

#include <type_traits>

class CProjectFileWriter {
public:
    explicit CProjectFileWriter(CArchive& ar)
        : m_ar(ar)
    {
    }

    // Stamp, product, and for the current layout the network count and the selected network.
    void WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected);
    void WriteNetwork(const CNetworkConfig& network);
    // One node block of a network, as WriteNetwork writes it.
    void WriteNode(const CNodeConfig& node, BYTE canvasEntry);
    void WriteSettings(const CCommSettings& s);

    // The side the record lists (ProjectFileRecords.h) write through: one value for each field of the list, each
    // written as its field's kind. Everything written is in the current layout.
    static BOOL AtLeast(DWORD gate) { return CProjectFileLayout::AtLeast(CProjectFileLayout::kCurrentStamp, gate); }
    template <class... F, class... M>
    void Fields(projectfile::Fields<F...>, const M&... members)
    {
        (Field<F>(members), ...);
    }
    template <class F, class M>
    void Field(const M& member)
    {
        if constexpr (requires { member.template Write<F>(*this); })
            member.template Write<F>(*this);
        else
            Put<F>(member);
    }
    void WriteRaw(const void* buffer, UINT length) { m_ar.Write(buffer, length); }
    // As the reader's: fn writes the run's records through this side.
    template <ULONGLONG kBytes, class Fn>
    void Run(Fn&& fn)
    {
        fn(*this);
    }

private:
    template <class F>
    void Put(const typename projectfile::Field<F>::Value& value)
    {
        using Value = typename projectfile::Field<F>::Value;
        if constexpr (!std::is_array_v<Value>) {
            m_ar << value;
        } else if constexpr (std::is_same_v<std::remove_extent_t<Value>, int>) {
            for (int element : value)
                m_ar << element;
        } else {
            m_ar.Write(value, static_cast<UINT>(sizeof value)); // every byte, also those after a terminator
        }
    }

    CArchive& m_ar;
};
