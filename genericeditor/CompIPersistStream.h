#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <OleInterfaces.h>

// The component's state in the host's project (aggregated in CompIMPInitialise); it answers
// IPersistStream, not the plain IPersist identifier. A forward call so far.
class CompIPersistStream : public TPlainComponentObject<IPersistStream, &IPersistStreamInterfaceID> {
public:
    explicit CompIPersistStream(IUnknown* outer);

    int32_t Init_CompIPersistStream();
    void Destroy_CompIPersistStream();

    int32_t GetClassID(CFUUIDBytes* classId) override;
    int32_t IsDirty() override;
    int32_t Load(IStream* stream) override;
    int32_t Save(IStream* stream, bool clearDirty) override;
    int32_t GetSizeMax(uint64_t* size) override;

protected:
    void finalRelease() override;

private:
    ~CompIPersistStream() override = default;
};
