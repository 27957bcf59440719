// A whole project file, opened as File > Open reads it: the document's Serialize over the bytes.
#include "FuzzSupport.h"

#include "afx/afx.h"
#include "afx/MemFile.h"
#include "model/TessarinDoc.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CTessarinDoc doc;
    try {
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        ar.Close();
    } catch (CArchiveException* e) {
        e->Delete();
    } catch (CFileException* e) {
        e->Delete();
    } catch (CUserException* e) {
        e->Delete();
    }
    return 0;
}
