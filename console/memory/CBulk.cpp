#include "CBulk.h"

#include "CMidiFormat.h"

// The engine's life cycle. Reading the definition and the tables is in CBulkDefinition.cpp,
// building and sending dumps in CBulkSend.cpp, requests and receiving in CBulkReceive.cpp.

CBulk::CBulk()
{
    SetProgressClock({});
}

CBulk::~CBulk()
{
    FlushSendRequestList();
    DeleteLists();
}

void CBulk::InitSet(CPrmCtrl* map, CEditorBlk* blocks, CVceMem* voices, CMidiFormat* templates)
{
    m_pPrmCtrl = map;
    m_pEditorBlk = blocks;
    m_pVceMem = voices;
    m_pMidiFormat = templates;
}

int CBulk::adrLen(int16_t type) const
{
    return m_pMidiFormat ? m_pMidiFormat->GetAdrLen(type) : 0;
}
