#pragma once

// What the tests of the bulk dialogs share: the add-on on the real memory-API object, answered by
// the simulated instrument on its own thread, and the ways to reach into a dialog while it runs.

#include "DialogsAddOnFixture.h"
#include "EventLoopRuns.h"
#include "FakePrefsQuery.h"
#include "TreeCopy.h"

#include <BulkReports.h>
#include <CAppServer.h>
#include <TMarshallEvent.h>
#include <IEditorExtensions.h>
#include <ImageValues.h>
#include <InstrumentPortProxy.h>
#include <SimulatedInstrument.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// The shipped voice banks: two user banks of 128 voices and the 32 presets, kept in a file.
constexpr int16_t kUser1 = 1;
constexpr int16_t kUser2 = 2;
constexpr int16_t kPresetBank = 3;
constexpr int kUserVoices = 128;
constexpr int kPresetVoices = 32;
const QString kPresetFile = QStringLiteral("WQEditor/PIREL-VORN/PIREL-VORNPRESETS");

template <class T>
T* child(QObject* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets time pass without turning the event loop, so that no timer can fire meanwhile (a wait
// caught half-way cannot end while the test looks at it): true once the condition holds, false
// after timeoutMs.
inline bool passTimeWithoutEvents(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

// Runs the marshalled calls posted so far: they run in posting order, so once a call posted now has
// run, every earlier one has had its turn. False when it never ran.
inline bool runMarshalledCalls()
{
    QObject sentinel;
    QCoreApplication::postEvent(CAppServer::s_marshallDispatcher,
                                new TMarshallEvent(&sentinel, [](QObject* o) { o->setObjectName("reached"); }));
    return waitFor([&] { return sentinel.objectName() == QStringLiteral("reached"); }, 5000);
}

// The add-on with the simulated instrument on port 0 of the memory-API object: the instrument's
// user banks and presets are marked and its multi changed, so that whatever arrives differs from
// what the editor holds.
class InstrumentDialogTest : public DialogsAddOnTest {
protected:
    void SetUp() override
    {
        DialogsAddOnTest::SetUp();
        ASSERT_TRUE(m_instrumentData.isValid());
        ASSERT_TRUE(copyTree(QStringLiteral(VORN_DATA_DIR), m_instrumentData.path()));
        instrument = std::make_unique<SimulatedInstrument>(m_instrumentData.path());
        ASSERT_TRUE(instrument->isReady());
        instrument->markVoices(kUser1, 11);
        instrument->markVoices(kUser2, 23);
        instrument->markVoices(kPresetBank, 37);
        ASSERT_TRUE(instrument->changeMulti());
        port = std::make_unique<InstrumentPortProxy>(*instrument, api());
        api()->MAPI_associate(port.get(), &prefs, 0, nullptr);
    }

    void TearDown() override
    {
        BulkTimeouts::setForTests(0, 0);
        if (instrument) {
            instrument->resume();
            EXPECT_TRUE(instrument->waitIdle(60000));
        }
        QCoreApplication::processEvents();
        if (core)
            api()->MAPI_associate(nullptr, nullptr, 0, nullptr);
        port.reset();
        instrument.reset();
        DialogsAddOnTest::TearDown();
    }

    // A dialog made by the add-on as the host makes it, with the memory API handed in or not.
    template <class Editor>
    Editor* create(int index, bool withApi = true)
    {
        int32_t status = -1;
        auto* editor = dynamic_cast<Editor*>(addOn->GP_create(index, &status));
        if (editor && withApi)
            editor->EX_postInitialize(api());
        return editor;
    }

    // Runs the dialog through EX_execute with `scenario` played inside its modal loop; a dialog
    // the scenario leaves open (a failed step) is shut. True once the dialog has gone.
    static bool runModal(IEditorExtensions* editor, QDialog* dialog, const std::function<void()>& scenario)
    {
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [guard, scenario] {
            scenario();
            if (guard && guard->isVisible())
                guard->done(0);
        });
        editor->EX_execute();
        return waitFor([guard] { return guard.isNull(); }, 10000);
    }

    QByteArray editorVoice(int16_t category, int16_t voice) const
    {
        api()->MAPI_lock(true);
        QByteArray bytes = ImageValues::voiceOf(core->voice(), category, voice);
        api()->MAPI_lock(false);
        return bytes;
    }
    QString editorVoiceName(int16_t category, int16_t voice) const
    {
        QString name;
        QString categoryCode;
        api()->MAPI_lock(true);
        core->memory()->GetVoiceNameInBank(category, voice, name, categoryCode);
        api()->MAPI_lock(false);
        return name;
    }
    // Voices [from, to) of the category hold the instrument's bytes and names.
    ::testing::AssertionResult holdsInstrumentVoices(int16_t category, int from, int to)
    {
        for (int16_t v = int16_t(from); v < to; ++v) {
            if (editorVoice(category, v) != instrument->voice(category, v))
                return ::testing::AssertionFailure() << "voice " << v << " of category " << category;
            if (editorVoiceName(category, v) != instrument->voiceName(category, v))
                return ::testing::AssertionFailure() << "name of voice " << v << " of category " << category;
        }
        return ::testing::AssertionSuccess();
    }
    QList<QByteArray> editorVoices(int16_t category, int count) const
    {
        QList<QByteArray> voices;
        for (int16_t v = 0; v < count; ++v)
            voices << editorVoice(category, v);
        return voices;
    }

    FakePrefsQuery prefs;
    std::unique_ptr<SimulatedInstrument> instrument;
    std::unique_ptr<InstrumentPortProxy> port;

private:
    QTemporaryDir m_instrumentData;
};
