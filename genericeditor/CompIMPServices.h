#pragma once

#include "CComponentObject.h"

#include <HostIdentifiers.h>

#include <MPInterfaces.h>

#include <QString>

class CompIMPInitialise;
class IMemAPI;

// The component's services for the host (aggregated in CompIMPInitialise): total recall (the
// memory API's), error texts, the plug-in's images and the recall features. Called on host
// threads.
class CompIMPServices : public TPlainComponentObject<IMPServices, &IMPServicesInterfaceID> {
public:
    explicit CompIMPServices(IUnknown* outer);

    int32_t Init_CompIMPServices();
    void Destroy_CompIMPServices();

    int32_t MPRecall(bool upload, IMPClientProgressHandler* handler, uint32_t features) override;
    int32_t MPTranslateErrorCode(int32_t code, uint16_t** text) override;
    int32_t MPTerminateRecall() override;
    int32_t MPImageURL(uint16_t** offImage, uint16_t** onImage) override;
    int32_t MPRecallFeatureSet(uint32_t* first, uint16_t** names, uint32_t* third, bool* flag,
                               uint32_t* preferred) override;

    // The folder of the component's own module (add-ons are found beside it, images and help in it).
    static QString moduleLocation();

protected:
    void finalRelease() override;

private:
    ~CompIMPServices() override = default;

    CompIMPInitialise* owner() const;
    // The owner's memory API, or null.
    IMemAPI* memAPI() const;
};
