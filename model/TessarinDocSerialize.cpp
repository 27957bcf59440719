#include "model/TessarinDoc.h"

void CTessarinDoc::Serialize(CArchive&)
{
}
