#pragma once

#include "FakeClientServices.h"
#include "FakeHost.h"
#include "RecordingUserReporter.h"
#include "TempModuleDir.h"
#include "TreeCopy.h"

#include <CAppServer.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CompIMPInitialise.h>
#include <EditorIPrefsQuery.h>
#include <HostIdentifiers.h>
#include <IGenericEditorPluginInterface.h>
#include <ImageValues.h>
#include <NS_Utilities.h>
#include <OleInterfaces.h>
#include <PirelIMemAPI.h>
#include <PirelQObj.h>
#include <ResultCodes.h>
#include <SimulatedInstrument.h>
#include <TInputOutput.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// A session as a musician has it: the component made by the plug-in's factory with the real
// memory API on a copy of the shipped data, connected to a host on the loopback backend, the
// dialogs add-on initialised on it, and the simulated instrument behind the tone generator's
// ports. What the editor sends on output 1 is carried to the instrument; what the instrument
// answers comes back as the host's input on input 1 (whole, or changed on the way by a test), so
// every answer goes through the host's MIDI thread, the assembler and the event filter.
class DrillTest : public ::testing::Test {
protected:
    using Loopback = CLoopbackMIDIBackend;

    static constexpr int16_t kUser1 = 1;
    static constexpr int16_t kUser2 = 2;
    static constexpr int kUserVoices = 128;
    // A user voice travels as its header, 25 data sets and its footer.
    static constexpr int kMessagesPerVoice = 27;

    // Changes an answer of the instrument on its way (its number counts from 0 at the last
    // resetAnswers); false drops it.
    using Tamper = std::function<bool(int index, QByteArray& message)>;

    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_product.path()));
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier),
                                              m_product.filePath(QStringLiteral("component")));
        QDir().mkpath(m_product.filePath(QStringLiteral("component")));
        CompIMPInitialise::setMemAPIFactory(nullptr);

        component = makeConnectedComponent(host);
        ASSERT_NE(component, nullptr);
        host.loopback().pair(Loopback::kOutput1, QUuid());
        host.loopback().pair(Loopback::kOutput2, QUuid());
        // The ports as the user chose them in Setup: the tone generator on the first pair, the
        // surface on the second.
        EditorIPrefsQuery* prefs = component->prefs();
        prefs->setProperty(IPrefsQuery::kInputPort, Loopback::kInput1.toString());
        prefs->setProperty(IPrefsQuery::kOutputPort, Loopback::kOutput1.toString());
        prefs->setProperty(IPrefsQuery::kRemoteInputPort, Loopback::kInput2.toString());
        prefs->setProperty(IPrefsQuery::kRemoteOutputPort, Loopback::kOutput2.toString());
        ASSERT_TRUE(host.attach(static_cast<IMPInitialise*>(component)));

        ASSERT_TRUE(m_instrumentData.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_instrumentData.path()));
        instrument = std::make_unique<SimulatedInstrument>(m_instrumentData.path());
        ASSERT_TRUE(instrument->isReady());
        instrument->markVoices(kUser1, 11);
        instrument->markVoices(kUser2, 23);
        ASSERT_TRUE(instrument->changeMulti());
        instrument->setSink([this](const QByteArray& message) { answer(message); });

        QObject::connect(
            q(), &PirelIMemAPIQObject::bulkRcvErrorOccurred, &m_context,
            [this](int code) {
                QMutexLocker locker(&m_lock);
                m_errors.append(code);
            },
            Qt::DirectConnection);
        // Carries the editor's requests for as long as the test runs the event loop.
        QObject::connect(&m_carrier, &QTimer::timeout, &m_context, [this] { carryRequests(); });
        m_carrier.start(2);

        QLibrary library(QStringLiteral(VORN_DIALOGS_ADDON_FILE));
        ASSERT_TRUE(library.load());
        auto entry = reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
        ASSERT_NE(entry, nullptr);
        addOn = entry();
        ASSERT_NE(addOn, nullptr);
        ASSERT_EQ(addOn->GP_initialize(api(), &services), 0);
        ASSERT_EQ(api()->MAPI_setPortsFromPreferences(), ResultCodes::kSuccess);
        ASSERT_NE(component->inputOutput(0)->portNumber(1), 0u);
        host.flushAll();
        host.clearLogs();
        host.loopback().clearSent();
        m_carried = 0;
    }

    void TearDown() override
    {
        m_carrier.stop();
        if (instrument) {
            instrument->resume();
            EXPECT_TRUE(instrument->waitIdle(60000));
        }
        host.attach(nullptr);
        if (addOn)
            addOn->Release();
        QCoreApplication::processEvents();
        if (component) {
            component->MPDisconnect();
            component->Release();
        }
        EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), QString());
    }

    // A component from the plug-in's factory, connected to `to`; null when it did not connect.
    static CompIMPInitialise* makeConnectedComponent(FakeHost& to)
    {
        auto* made = dynamic_cast<CompIMPInitialise*>(MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID()));
        if (!made)
            return nullptr;
        uint32_t flags = 0x40;
        if (made->MPConnect(to.unknown(), to.output(), MPINIT_DEFAULT, 0, &flags) != ResultCodes::kSuccess || !made->memAPI()) {
            made->Release();
            return nullptr;
        }
        return made;
    }

    PirelIMemAPI* api() const { return static_cast<PirelIMemAPI*>(component->memAPI()); }
    PirelIMemAPIQObject* q() const { return api()->qself(); }
    CSynthMemory* memory() const { return api()->synthMemory(); }

    void setTamper(Tamper tamper)
    {
        QMutexLocker locker(&m_lock);
        m_tamper = std::move(tamper);
        m_answers = 0;
    }
    QList<int> errors()
    {
        QMutexLocker locker(&m_lock);
        return m_errors;
    }

    // ---- What the editor and the instrument hold ----
    QByteArray editorVoice(int16_t category, int16_t voice) const
    {
        api()->MAPI_lock(true);
        QByteArray bytes = ImageValues::voiceOf(memory()->GetVoicePrmCtrl(), category, voice);
        api()->MAPI_lock(false);
        return bytes;
    }
    QList<QByteArray> editorBank(int16_t category) const
    {
        QList<QByteArray> voices;
        for (int16_t v = 0; v < kUserVoices; ++v)
            voices << editorVoice(category, v);
        return voices;
    }
    QList<QByteArray> instrumentBank(int16_t category) const
    {
        QList<QByteArray> voices;
        for (int16_t v = 0; v < kUserVoices; ++v)
            voices << instrument->voice(category, v);
        return voices;
    }
    QByteArray editorMulti() const
    {
        api()->MAPI_lock(true);
        QByteArray bytes = ImageValues::multiImage(*memory());
        api()->MAPI_lock(false);
        return bytes;
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        return QTest::qWaitFor(condition, timeoutMs);
    }

    FakeHost host;
    CompIMPInitialise* component = nullptr;
    std::unique_ptr<SimulatedInstrument> instrument;
    FakeClientServices services;
    IGenericEditorPluginInterface* addOn = nullptr;

private:
    // On the instrument's thread.
    void answer(const QByteArray& message)
    {
        QByteArray changed = message;
        bool keep = true;
        {
            QMutexLocker locker(&m_lock);
            const int index = m_answers++;
            if (m_tamper)
                keep = m_tamper(index, changed);
        }
        if (keep)
            host.loopback().inject(Loopback::kInput1, changed);
    }

    void carryRequests()
    {
        const QVector<Loopback::Sent> sent = host.loopback().sent();
        const uint32_t tone = host.loopback().numberOf(true, Loopback::kOutput1);
        for (; m_carried < sent.size(); ++m_carried) {
            if (sent.at(m_carried).port == tone)
                instrument->receive(sent.at(m_carried).message);
        }
    }

    QTemporaryDir m_settings;
    TempModuleDir m_product;
    QTemporaryDir m_instrumentData;
    QObject m_context;
    QTimer m_carrier;
    int m_carried = 0;

    QMutex m_lock;
    Tamper m_tamper;
    int m_answers = 0;
    QList<int> m_errors;
};
