#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <OleInterfaces.h>

class CompIMPInitialise;
class IMemAPI;

// The component's state in the host's project (aggregated in CompIMPInitialise); it answers
// IPersistStream, not the plain IPersist identifier. The content is the memory API's own project
// chunk; only a memory API that cannot write to a host stream itself gets the component's form, a
// big-endian 32-bit byte count and then the memory API's data stream. A project the host loads
// before the memory API exists is loaded later on the GUI thread, if the memory API exists by then.
class CompIPersistStream : public TPlainComponentObject<IPersistStream, &IPersistStreamInterfaceID> {
public:
    // The largest project the component answers for, and the largest byte count the component's
    // own form takes from a stream.
    static constexpr uint32_t kSizeMax = 0x1000000;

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

    // The component this object belongs to; null when its outer object is something else.
    CompIMPInitialise* owner() const;
    // The component's form, for a memory API that answers 0x80000001 to its own.
    static int32_t saveDataStream(IMemAPI* api, IStream* stream, bool clearDirty);
    static int32_t loadDataStream(IMemAPI* api, IStream* stream);
};
