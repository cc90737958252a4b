#include "CompIMPServices.h"

#include "CompIMPInitialise.h"
#include "ForwardCall.h"

#include <NS_Utilities.h>

#include <QFileInfo>

using namespace ResultCodes;

CompIMPServices::CompIMPServices(IUnknown* outer)
    : TPlainComponentObject(outer)
{
}

int32_t CompIMPServices::Init_CompIMPServices()
{
    return kSuccess;
}

void CompIMPServices::Destroy_CompIMPServices()
{
    delete this;
}

void CompIMPServices::finalRelease()
{
    Destroy_CompIMPServices();
}

int32_t CompIMPServices::MPRecall(bool, IMPClientProgressHandler*, uint32_t)
{
    return forwardCall();
}

int32_t CompIMPServices::MPTranslateErrorCode(int32_t, uint16_t** text)
{
    return forwardCall(text);
}

int32_t CompIMPServices::MPTerminateRecall()
{
    return forwardCall();
}

int32_t CompIMPServices::MPImageURL(uint16_t** offImage, uint16_t** onImage)
{
    return forwardCall(offImage, onImage);
}

int32_t CompIMPServices::MPRecallFeatureSet(uint32_t* first, uint16_t** names, uint32_t* third, bool* flag,
                                            uint32_t* preferred)
{
    return forwardCall(first, names, third, flag, preferred);
}

QString CompIMPServices::moduleLocation()
{
    QString bundle = QString::fromLatin1(CompIMPInitialise::kBundleIdentifier);
    const QString location = NS_Utilities::moduleLocation(&bundle);
    return location.isEmpty() ? QString() : QFileInfo(location).path();
}
