/*
 * Tests the component object itself: its two factory entries, what creation sets up before any
 * host connection, and the interface table answered through the component and its aggregated
 * sub-objects. It also covers client services without a page, and the final release on the GUI
 * thread and on a host thread. ComponentTest supplies makeComponent, releaseAndWait and a fake
 * memory-API factory whose reference and query counters the checks read. The release tests show
 * that teardown is split: on the GUI thread the parts are freed at once, while the object itself
 * is deleted later from the event loop, which a host thread waits for within a bound.
 */
#include "ComponentFixture.h"

#include <CAppServer.h>
#include <CUserInterfaceServer.h>
#include <CompIMPEventFilter.h>
#include <CompIMPInitialise.h>
#include <CompIMPNotificationSink.h>
#include <CompIMPServices.h>
#include <CompIPersistStream.h>
#include <CompIPropertyPage.h>
#include <CompISpecifyPropertyPages.h>
#include <ComponentFramework.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <NS_Utilities.h>
#include <ObjectWrapper.h>
#include <PirelIMemAPI.h>
#include <ResultCodes.h>
#include <TAddOnDescriptor.h>
#include <Z_GUID.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QUuid>

#include <thread>

using namespace ResultCodes;

namespace {

// Turns a QUuid or a CFUUID into the byte form that QueryInterface takes.
CFUUIDBytes bytesOf(const QUuid& uuid)
{
    return Z_GUID(uuid).bytes();
}

CFUUIDBytes bytesOf(CFUUIDRef id)
{
    return CFUUIDGetUUIDBytes(id);
}

// Turns a declared identifier back into a QUuid so it can be compared as text.
QUuid uuidOf(CFUUIDRef id)
{
    return Z_GUID(CFUUIDGetUUIDBytes(id)).toQUuid();
}

} // namespace

// ---- Factory entries ---------------------------------------------------------------------------

TEST_F(ComponentTest, Factory_BothEntriesAnswerTheComponentOrThePageOnlyForTheirTypes)
{
    using Entry = IUnknown* (*)(CFUUIDRef);
    // Both exported entries are tried with every case. Each makes the component only for
    // IMPInitialise and the property page only for IPropertyPage, and returns null for anything
    // else, including a null type.
    const Entry entries[] = {
        [](CFUUIDRef type) { return MyFactoryFunction(kCFAllocatorDefault, type); },
        [](CFUUIDRef type) { return MacLoaderFactory(nullptr, type); },
    };
    // A constant identifier built from literal bytes; it appears nowhere in the table and must be
    // refused.
    CFUUIDRef someOther = CFUUIDGetConstantUUIDWithBytes(kCFAllocatorDefault, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                         13, 14, 15, 16);
    enum Made { kNothing, kComponent, kPage };
    const struct {
        const char* name;
        CFUUIDRef type;
        Made made;
    } cases[] = {
        {"IMPInitialise", IMPInitialiseInterfaceID(), kComponent},
        {"IPropertyPage", IPropertyPageInterfaceID(), kPage},
        {"IUnknown", IUnknownInterfaceID(), kNothing},
        {"IMemAPI", IMemAPIInterfaceID(), kNothing},
        {"IMPServices", IMPServicesInterfaceID(), kNothing},
        {"other", someOther, kNothing},
        {"null", nullptr, kNothing},
    };
    for (const Entry entry : entries) {
        for (const auto& c : cases) {
            IUnknown* made = entry(c.type);
            EXPECT_EQ(made != nullptr, c.made != kNothing) << c.name;
            if (!made)
                continue;
            if (c.made == kPage) {
                auto* page = dynamic_cast<CompIPropertyPage*>(made);
                ASSERT_NE(page, nullptr) << c.name;
                // A fresh object holds exactly one reference, the caller's.
                EXPECT_EQ(page->refCount(), 1);
                releaseAndWait(made);
                continue;
            }
            CompIMPInitialise* component = asComponent(made);
            ASSERT_NE(component, nullptr) << c.name;
            EXPECT_EQ(component->refCount(), 1);
            releaseAndWait(made);
        }
    }
}

// ---- Initialisation ----------------------------------------------------------------------------

TEST_F(ComponentTest, Init_HoldsEveryPartBeforeAnyConnection)
{
    // g_cComponents rises by one with creation and, as checked at the end, does not fall with this
    // release.
    const int32_t componentsBefore = g_cComponents;
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);

    EXPECT_EQ(g_cComponents, componentsBefore + 1);
    EXPECT_NE(component->appServer(), nullptr);
    // One component holds the application server once.
    EXPECT_EQ(CAppServer::referenceCount(), 1);
    EXPECT_NE(component->mutex(), nullptr);
    EXPECT_EQ(component->pageWidth(), 996);
    EXPECT_EQ(component->pageHeight(), 716);
    EXPECT_TRUE(component->savedWindowsToReopen());
    EXPECT_FALSE(component->tearingDown());
    EXPECT_NE(component->prefs(), nullptr);
    ASSERT_NE(component->addOns(), nullptr);
    EXPECT_FALSE(component->addOns()->initialised());
    ASSERT_NE(component->ui(), nullptr);
    EXPECT_EQ(component->ui()->CS_compInitialize(), component);
    EXPECT_EQ(component->ui()->parent(), nullptr);
    EXPECT_EQ(component->workspace(), nullptr);
    // The factory is held with one reference; the memory API waits for the connection.
    EXPECT_EQ(component->memAPIFactory(), &m_factory);
    EXPECT_EQ(m_factory.references.load(), 1);
    EXPECT_EQ(m_factory.queries.load(), 0);
    EXPECT_EQ(component->memAPI(), nullptr);
    // Before any connection, inputOutput answers null for index 0 and for a negative index.
    EXPECT_EQ(component->inputOutput(0), nullptr);
    EXPECT_EQ(component->inputOutput(-1), nullptr);

    releaseAndWait(component);
    EXPECT_EQ(m_factory.references.load(), 0);
    // Lowered only when the application object goes.
    EXPECT_EQ(g_cComponents, componentsBefore + 1);
}

TEST_F(ComponentTest, Init_FindsItsModuleFolderByItsOwnOverride)
{
    // The core pointed at other data does not move the component.
    NS_Utilities::setModuleFolderOverride(QStringLiteral("/tmp/core-data"));
    // moduleLocation stays the product's component folder. The override is reset to empty
    // afterwards so later tests are unaffected.
    EXPECT_EQ(CompIMPServices::moduleLocation(), m_product.filePath(QStringLiteral("component")));
    NS_Utilities::setModuleFolderOverride(QString());
}

// ---- Identity ----------------------------------------------------------------------------------

namespace {

// Which object answered a query, as found by answerOf.
enum class Answer { Component, Services, EventFilter, PersistStream, NotificationSink, PropertyPages, None };

struct IdentifierCase {
    const char* name;
    QUuid id;
    Answer answer;
};

// The component is tested first, so an object that is several of these types counts as Component.
Answer answerOf(IUnknown* unknown)
{
    if (dynamic_cast<CompIMPInitialise*>(unknown))
        return Answer::Component;
    if (dynamic_cast<CompIMPServices*>(unknown))
        return Answer::Services;
    if (dynamic_cast<CompIMPEventFilter*>(unknown))
        return Answer::EventFilter;
    if (dynamic_cast<CompIPersistStream*>(unknown))
        return Answer::PersistStream;
    if (dynamic_cast<CompIMPNotificationSink*>(unknown))
        return Answer::NotificationSink;
    if (dynamic_cast<CompISpecifyPropertyPages*>(unknown))
        return Answer::PropertyPages;
    return Answer::None;
}

// The identifiers written out, so a wrong byte in a declared identifier shows here.
const IdentifierCase kIdentifiers[] = {
    {"IUnknown", QUuid("{00000000-0000-0000-C000-000000000046}"), Answer::Component},
    {"IMPInitialise", QUuid("{0958ECA1-6709-4267-9696-33D56FEC4F6A}"), Answer::Component},
    {"IMPServices", QUuid("{FF804522-7B40-44D4-8C42-BEB656A28101}"), Answer::Services},
    {"IMPEventFilter", QUuid("{0958ECA3-6709-4267-9696-33D56FEC4F6A}"), Answer::EventFilter},
    {"IPersistStream", QUuid("{00000109-0000-0000-C000-000000000046}"), Answer::PersistStream},
    {"IMPNotificationSink", QUuid("{0958ECAB-6709-4267-9696-33D56FEC4F6A}"), Answer::NotificationSink},
    {"ISpecifyPropertyPages", QUuid("{B196B28B-BAB4-101A-B69C-00AA00341D07}"), Answer::PropertyPages},
    {"IPersist", QUuid("{0000010C-0000-0000-C000-000000000046}"), Answer::None},
    {"IPropertyPage", QUuid("{B196B28D-BAB4-101A-B69C-00AA00341D07}"), Answer::None},
    {"IMemAPI", QUuid("{276D36C7-A738-442A-A2E4-A54D6C41E304}"), Answer::None},
    {"IGenericEditorPluginInterface", QUuid("{6E5CB24E-A0BB-400D-9B75-042334A0C76A}"), Answer::None},
    {"connection-point container", QUuid("{B196B284-BAB4-101A-B69C-00AA00341D07}"), Answer::None},
    {"the component's class", CompIMPInitialise::guid, Answer::None},
};

} // namespace

TEST_F(ComponentTest, Query_EveryIdentifierOfTheTableReachesItsObject)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    for (const IdentifierCase& c : kIdentifiers) {
        // out starts at a local address, so a refusal is seen to null it.
        int dummy = 0;
        void* out = &dummy;
        const int32_t result = component->QueryInterface(bytesOf(c.id), &out);
        if (c.answer == Answer::None) {
            EXPECT_EQ(result, kNoInterface) << c.name;
            EXPECT_EQ(out, nullptr) << c.name;
            // A refusal adds no reference.
            EXPECT_EQ(component->refCount(), 1) << c.name;
            continue;
        }
        ASSERT_EQ(result, kSuccess) << c.name;
        auto* answered = static_cast<IUnknown*>(out);
        EXPECT_EQ(answerOf(answered), c.answer) << c.name;
        // Every answer counts on the component, whichever object answered.
        EXPECT_EQ(component->refCount(), 2) << c.name;
        // Asked again through the answer, the same table holds (aggregation forwards the query).
        void* again = nullptr;
        ASSERT_EQ(answered->QueryInterface(bytesOf(IMPInitialiseInterfaceID()), &again), kSuccess) << c.name;
        EXPECT_EQ(again, static_cast<void*>(static_cast<IMPInitialise*>(component))) << c.name;
        // Releasing both answers returns the count to 1, the caller's own, before the next case.
        static_cast<IUnknown*>(again)->Release();
        answered->Release();
        EXPECT_EQ(component->refCount(), 1) << c.name;
    }
    releaseAndWait(component);
}

TEST_F(ComponentTest, Query_DeclaredIdentifiersAreTheProtocolsOwn)
{
    const struct {
        const char* name;
        CFUUIDRef declared;
        const char* text;
    } cases[] = {
        {"IMPInitialise", IMPInitialiseInterfaceID(), "{0958eca1-6709-4267-9696-33d56fec4f6a}"},
        {"IMPEventFilter", IMPEventFilterInterfaceID(), "{0958eca3-6709-4267-9696-33d56fec4f6a}"},
        {"IMPNotificationSink", IMPNotificationSinkInterfaceID(), "{0958ecab-6709-4267-9696-33d56fec4f6a}"},
        {"IMPServices", IMPServicesInterfaceID(), "{ff804522-7b40-44d4-8c42-beb656a28101}"},
        {"IPersist", IPersistInterfaceID(), "{0000010c-0000-0000-c000-000000000046}"},
        {"IPersistStream", IPersistStreamInterfaceID(), "{00000109-0000-0000-c000-000000000046}"},
        {"ISpecifyPropertyPages", ISpecifyPropertyPagesInterfaceID(), "{b196b28b-bab4-101a-b69c-00aa00341d07}"},
        {"IPropertyPage", IPropertyPageInterfaceID(), "{b196b28d-bab4-101a-b69c-00aa00341d07}"},
        {"port list", IMPPortListInterfaceID(), "{0958eca9-6709-4267-9696-33d56fec4f6a}"},
        {"port use", IMPPortUseInterfaceID(), "{d2cb5842-c52d-421a-8547-f5cb3aeb2e6c}"},
        {"IMPClientInfo", IMPClientInfoInterfaceID(), "{0958ecaa-6709-4267-9696-33d56fec4f6a}"},
        {"connection points", IConnectionPointContainerInterfaceID(), "{b196b284-bab4-101a-b69c-00aa00341d07}"},
        {"ports changed", MPPortsChangedMessageID(), "{9dd48de6-9f3f-4e80-bcb5-4482a5b5240a}"},
    };
    // Compares the lower-case braced text of each declared identifier with the written-out form.
    for (const auto& c : cases)
        EXPECT_EQ(uuidOf(c.declared).toString(), QLatin1String(c.text)) << c.name;
    // Ours differ from every identifier of the protocol.
    for (const IdentifierCase& c : kIdentifiers) {
        // Its own row is the one entry it may equal.
        if (QLatin1String(c.name) != QLatin1String("the component's class")) {
            EXPECT_NE(CompIMPInitialise::guid, c.id) << c.name;
        }
    }
}

TEST_F(ComponentTest, Query_SubObjectReleaseChangesTheComponentsCount)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    void* out = nullptr;
    // The persist-stream answer is a sub-object whose own count stays at 1. Its AddRef and Release
    // move the component's count instead: 2 to 3, then down to 1.
    ASSERT_EQ(component->QueryInterface(bytesOf(IPersistStreamInterfaceID()), &out), kSuccess);
    auto* stream = static_cast<IPersistStream*>(out);
    auto* subObject = dynamic_cast<CompIPersistStream*>(static_cast<IUnknown*>(stream));
    ASSERT_NE(subObject, nullptr);
    EXPECT_EQ(component->refCount(), 2);
    EXPECT_EQ(subObject->refCount(), 1);

    EXPECT_EQ(stream->AddRef(), 3u);
    EXPECT_EQ(stream->Release(), 2u);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(component->refCount(), 1);
    EXPECT_EQ(subObject->refCount(), 1);
    releaseAndWait(component);
}

TEST_F(ComponentTest, Query_NullOutPointerIsRefusedWithoutCounting)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    for (CFUUIDRef id : {IUnknownInterfaceID(), IMPServicesInterfaceID(), IPropertyPageInterfaceID()}) {
        // Both query paths refuse a null out pointer, and the count stays at the caller's 1.
        EXPECT_EQ(component->QueryInterface(bytesOf(id), nullptr), kNoInterface);
        EXPECT_EQ(component->AggrQueryInterface(id, nullptr), kNoInterface);
    }
    EXPECT_EQ(component->refCount(), 1);
    releaseAndWait(component);
}

// ---- Client services without a page -------------------------------------------------------------

TEST_F(ComponentTest, ClientServices_WithoutPageOrAddOnsAnswerWhatTheyFind)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    IClientServices* services = component->ui();
    // A dummy non-null pointer is placed in each out argument, so every call is seen to write null
    // or leave it.
    auto* garbage = reinterpret_cast<QWidget*>(quintptr(0x10));
    QWidget* widget = garbage;
    IUnknown* unknown = reinterpret_cast<IUnknown*>(garbage);
    QMenu* menu = reinterpret_cast<QMenu*>(garbage);
    QString path = QStringLiteral("kept");
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);

    EXPECT_EQ(services->CS_mainWidget(&widget), kSuccess);
    EXPECT_EQ(widget, nullptr);
    widget = garbage;
    EXPECT_EQ(services->CS_openEditor(QUuid(), 1, &widget, nullptr, true), kFailure);
    EXPECT_EQ(widget, nullptr);
    EXPECT_EQ(services->CS_iUnk(QUuid(), &unknown), kFailure);
    EXPECT_EQ(unknown, nullptr);
    // A menu is made by its name even without a workspace to hold it.
    EXPECT_EQ(services->CS_menuObject(QStringLiteral("File"), &menu), kSuccess);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("File"));
    EXPECT_EQ(services->CS_modulePath(nullptr, path), kFailure);
    EXPECT_EQ(path, QStringLiteral("kept"));
    EXPECT_EQ(services->CS_closeParent(), kFailure);
    // No window: the end marker alone.
    EXPECT_EQ(services->CS_saveViaStream(stream), kSuccess);
    // 4 * 5 = 20 bytes: the whole stream in its default version is just the marker.
    EXPECT_EQ(bytes.size(), 4 * 5);
    EXPECT_EQ(services->CS_menuObjectFromID(3, nullptr), kFailure);
    // The services still lead back to the component that made them.
    EXPECT_EQ(services->CS_compInitialize(), component);
    releaseAndWait(component);
}

// ---- Final release -----------------------------------------------------------------------------

TEST_F(ComponentTest, Release_OnGuiThreadFreesAtOnceAndDeletesAfterTheCallReturned)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    const QPointer<CUserInterfaceServer> ui = component->ui();

    // A Release to 0 on the GUI thread frees the parts at once, but the object itself waits for
    // the event loop, so it can still be read here.
    EXPECT_EQ(component->Release(), 0u);
    // Freed under the mutex at once; the object itself waits for the event loop.
    EXPECT_TRUE(component->tearingDown());
    EXPECT_TRUE(ui.isNull());
    EXPECT_EQ(component->prefs(), nullptr);
    EXPECT_EQ(component->addOns(), nullptr);
    EXPECT_EQ(m_factory.references.load(), 0);
    // The object is not yet deleted and still holds the application server. The server's count
    // reaches 0 only once events are pumped.
    EXPECT_EQ(CAppServer::referenceCount(), 1);

    // A second teardown frees nothing twice.
    component->Destroy_CompIMPInitialise();
    EXPECT_EQ(m_factory.references.load(), 0);

    EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
}

TEST_F(ComponentTest, Release_OnGuiThreadCancelsAnOpenModalDialogFirst)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    // The result starts at -1, so a reject shows as a change.
    dialog.setResult(-1);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    component->Release();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // The teardown resumes from the event loop once the dialog has gone.
    EXPECT_FALSE(component->tearingDown());
    EXPECT_NE(component->ui(), nullptr);
    EXPECT_EQ(m_factory.references.load(), 1);

    EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
    EXPECT_EQ(m_factory.references.load(), 0);
}

TEST_F(ComponentTest, Release_OnHostThreadReturnsOnceTheGuiThreadDeletedIt)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    qint64 elapsed = -1;
    // releaseTimed releases on the host thread and stores how long Release took in elapsed.
    HostThread host(releaseTimed(component, &elapsed));
    ASSERT_TRUE(host.waitPumping());
    // The wait ends with the deletion, well before the bound.
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(m_factory.references.load(), 0);
}

TEST_F(ComponentTest, Release_OnHostThreadGivesUpAfterTheBoundWhenTheLoopStalls)
{
    CompIMPInitialise* component = makeComponent();
    ASSERT_NE(component, nullptr);
    qint64 elapsed = -1;
    HostThread host(releaseTimed(component, &elapsed));
    // The event loop is kept from running, so the deletion never comes. Release gives up after its
    // bound: at least 3900 ms, and under 8000.
    host.waitStalled();
    EXPECT_GE(elapsed, 3900);
    EXPECT_LT(elapsed, 8000);
    // Nothing was freed off the GUI thread; the teardown still runs there later.
    EXPECT_EQ(m_factory.references.load(), 1);
    EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
    EXPECT_EQ(m_factory.references.load(), 0);
}

TEST_F(ComponentTest, Wrapper_MadeOnHostThreadLivesOnTheGuiThread)
{
    ObjectWrapper* wrapper = nullptr;
    // Made on a plain std::thread, yet its affinity is the application's thread, so its
    // deleteLater runs on the GUI thread.
    std::thread([&wrapper] { wrapper = new ObjectWrapper(nullptr); }).join();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->thread(), QCoreApplication::instance()->thread());
    const QPointer<ObjectWrapper> guard(wrapper);
    wrapper->deleteLater();
    EXPECT_TRUE(pumpEventsUntil([&guard] { return guard.isNull(); }));
}

TEST_F(ComponentTest, Wrapper_SlotsAnswerToTheirSignatureTexts)
{
    const QMetaObject& meta = ObjectWrapper::staticMetaObject;
    // The slots are looked up by their signature text, as a string-based invocation would. A
    // renamed slot makes these lookups fail.
    EXPECT_GE(meta.indexOfSlot("doReleaseSelf()"), 0);
    EXPECT_GE(meta.indexOfSlot("doDiposeSelfAndFramework()"), 0);
}
