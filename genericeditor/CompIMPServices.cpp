/*
 * Answers the host's service calls for the owning CompIMPInitialise, reached through the outer
 * object. Recall and its cancellation go to the owner's memory API, and error codes become their
 * decimal text. Image URLs are built from the folder of the component's own module. Without an
 * owner or memory API the recall calls answer kUnexpected, while the feature set falls back to
 * fixed defaults. Strings handed out are made with CreateOLEString.
 */
#include "CompIMPServices.h"

#include "CompIMPInitialise.h"

#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace ResultCodes;

namespace {

// What the host is told when the memory API cannot describe the recall's features.
const QString kDefaultFeatureNames = QStringLiteral("All;Current");

// The plug-in's image `name` in `folder`, as an unencoded URL with its scheme.
uint16_t* imageURL(const QString& folder, const QString& name)
{
    const QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(name));
    return CreateOLEString(url.toString(QUrl::PrettyDecoded));
}

template <class Value>
void store(Value* out, Value value)
{
    // Null out-pointers are skipped, so the host may ask for only some of the feature fields.
    if (out)
        *out = value;
}

} // namespace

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

CompIMPInitialise* CompIMPServices::owner() const
{
    return dynamic_cast<CompIMPInitialise*>(outer());
}

IMemAPI* CompIMPServices::memAPI() const
{
    const CompIMPInitialise* component = owner();
    return component ? component->memAPI() : nullptr;
}

int32_t CompIMPServices::MPRecall(bool upload, IMPClientProgressHandler* handler, uint32_t features)
{
    IMemAPI* api = memAPI();
    return api ? api->MAPI_totalRecall(nullptr, upload, features, handler, nullptr) : kUnexpected;
}

int32_t CompIMPServices::MPTranslateErrorCode(int32_t code, uint16_t** text)
{
    // Only the number itself becomes the text, e.g. -5 gives "-5"; no message is looked up.
    if (!text || !owner())
        return kUnexpected;
    *text = CreateOLEString(QString::number(code));
    return kSuccess;
}

int32_t CompIMPServices::MPTerminateRecall()
{
    IMemAPI* api = memAPI();
    if (!api)
        return kUnexpected;
    api->MAPI_cancelRecall();
    // The cancel answers kAborted whatever MAPI_cancelRecall did.
    return kAborted;
}

int32_t CompIMPServices::MPImageURL(uint16_t** offImage, uint16_t** onImage)
{
    const QString folder = moduleLocation();
    // Each image is optional: a null pointer means that URL is neither made nor written.
    if (offImage)
        *offImage = imageURL(folder, QStringLiteral("image_off.png"));
    if (onImage)
        *onImage = imageURL(folder, QStringLiteral("image_on.png"));
    return kSuccess;
}

int32_t CompIMPServices::MPRecallFeatureSet(uint32_t* first, uint16_t** names, uint32_t* third, bool* flag,
                                            uint32_t* preferred)
{
    IMemAPI* api = memAPI();
    if (api) {
        const int32_t result = api->MAPI_recallFeatureSet(first, names, third, flag, preferred);
        // A negative result falls back to the defaults below, like a missing memory API; any other
        // result is returned as it is.
        if (result >= 0)
            return result;
    }
    if (names)
        *names = CreateOLEString(kDefaultFeatureNames);
    store(third, 0u);
    store(first, 1u);
    // The flag is true only when a memory API exists and MAPI_online returns 0.
    store(flag, api && api->MAPI_online() == 0);
    store(preferred, 0u);
    return kSuccess;
}

QString CompIMPServices::moduleLocation()
{
    QString bundle = QString::fromLatin1(CompIMPInitialise::kBundleIdentifier);
    const QString location = NS_Utilities::moduleLocation(&bundle);
    // The directory holding the module, e.g. /x/y/plugin.so gives /x/y; an empty location stays
    // empty instead of becoming "." through QFileInfo.
    return location.isEmpty() ? QString() : QFileInfo(location).path();
}
