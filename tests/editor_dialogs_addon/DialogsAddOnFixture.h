#pragma once

#include "FakeClientServices.h"
#include "ShippedMemAPI.h"

#include <IGenericEditorPluginInterface.h>
#include <IMemAPI.h>
#include <NS_Utilities.h>
#include <dialogs_addon.h>

#include <QLibrary>
#include <QMainWindow>
#include <QMdiArea>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

// Client services that also record the two services the add-on calls without a widget.
class RecordingClientServices : public FakeClientServices {
public:
    explicit RecordingClientServices(QStringList* log)
        : m_log(log)
    {
    }
    int32_t CS_updatePortInformation() override
    {
        m_log->append(QStringLiteral("CS_updatePortInformation"));
        return FakeClientServices::CS_updatePortInformation();
    }
    int32_t CS_closeParent() override
    {
        m_log->append(QStringLiteral("CS_closeParent"));
        return FakeClientServices::CS_closeParent();
    }

private:
    QStringList* m_log;
};

// The dialogs add-on as the host meets it: loaded from the product's add-on folder through its
// entry, initialised with the real memory-API object on a copy of the shipped data and recording
// client services, with a main window holding the workspace. Stored settings live in a folder of
// the test's own.
class DialogsAddOnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());

        core = std::make_unique<ShippedMemAPI>(dataFolder());
        ASSERT_TRUE(core->ready());
        mainWindow = std::make_unique<QMainWindow>();
        workspace = new QMdiArea(mainWindow.get());
        mainWindow->setCentralWidget(workspace);
        api()->MAPI_setWorkspace(workspace);

        addOn = loadAddOn();
        ASSERT_NE(addOn, nullptr);
        ASSERT_EQ(addOn->GP_initialize(api(), &services), 0);
        log.clear();
    }

    void TearDown() override
    {
        if (core)
            api()->MAPI_setWorkspace(nullptr);
        if (addOn)
            addOn->Release();
        mainWindow.reset();
        core.reset();
    }

    // A new add-on object from the library's entry, as the component makes it.
    static IGenericEditorPluginInterface* loadAddOn()
    {
        QLibrary library(QStringLiteral(VORN_DIALOGS_ADDON_FILE));
        if (!library.load())
            return nullptr;
        auto entry = reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
        return entry ? entry() : nullptr;
    }

    IMemAPI* api() const { return core->api(); }
    // The data the memory-API object is built from: the shipped data unless a test gives other.
    virtual QString dataFolder() const { return QStringLiteral(VORN_DATA_DIR); }

    QStringList log;
    RecordingClientServices services{&log};
    std::unique_ptr<ShippedMemAPI> core;
    std::unique_ptr<QMainWindow> mainWindow;
    QMdiArea* workspace = nullptr;
    IGenericEditorPluginInterface* addOn = nullptr;

private:
    QTemporaryDir m_settings;
};

// The class of an object as written in the source: "DialogsIEditorExtensions<AboutDialog>".
template <class T>
QString classNameOf(const T* object)
{
    if (!object)
        return QString();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 ? name : typeid(*object).name());
    std::free(name);
    return text;
}

inline QUuid dialogsGuid()
{
    return DialogsAddOn::guid.toQUuid();
}
