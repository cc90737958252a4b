#include "CompIPersistStream.h"

#include "ForwardCall.h"


using namespace ResultCodes;

CompIPersistStream::CompIPersistStream(IUnknown* outer)
    : TPlainComponentObject(outer)
{
}

int32_t CompIPersistStream::Init_CompIPersistStream()
{
    return kSuccess;
}

void CompIPersistStream::Destroy_CompIPersistStream()
{
    delete this;
}

void CompIPersistStream::finalRelease()
{
    Destroy_CompIPersistStream();
}

int32_t CompIPersistStream::GetClassID(CFUUIDBytes* classId)
{
    return forwardCall(classId);
}

int32_t CompIPersistStream::IsDirty()
{
    return forwardCall();
}

int32_t CompIPersistStream::Load(IStream*)
{
    return forwardCall();
}

int32_t CompIPersistStream::Save(IStream*, bool)
{
    return forwardCall();
}

int32_t CompIPersistStream::GetSizeMax(uint64_t* size)
{
    return forwardCall(size);
}
