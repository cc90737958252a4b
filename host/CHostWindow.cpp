#include "CHostWindow.h"

#include "CHostOutputWatch.h"
#include "CHostRecallProgress.h"
#include "CIODeviceStream.h"
#include "CMPAsyncOutput.h"
#include "CMPHost.h"
#include "CMPMidiInput.h"
#include "HostIdentifiers.h"
#include "MPInterfaces.h"
#include "OleInterfaces.h"
#include "ServeEvents.h"

#include <CAppServer.h>
#include <ResultCodes.h>
#include <UserReporter.h>

#include <QCloseEvent>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>

#include <cstdlib>
#include <dlfcn.h>
#include <utility>

using namespace ResultCodes;

namespace {

const QString kProgram = QStringLiteral("vorn-host");
const QString kUntitled = QStringLiteral("Untitled");
const QString kProjectSuffix = QStringLiteral("vproj");
const QString kProjectFilter = QStringLiteral("Projects (*.vproj);;All files (*)");

// The only connection flag the component looks at.
constexpr uint32_t kConnectFlags = 0x40;
// How long the shutdown serves the GUI thread for the component's own teardown.
constexpr int kReleaseWaitMs = 10000;
// How long a recall's completion stays on screen unless the user closes it first.
constexpr int kCompletionShownMs = 4000;
// How often the title asks the component whether the project has unsaved changes: an edit may come
// from any window of the editor, or from the instrument, and the component tells nobody.
constexpr int kProjectMarkPollMs = 250;

QUuid uuidOf(const CFUUIDBytes& bytes)
{
    return QUuid::fromRfc4122(QByteArrayView(bytes.bytes, sizeof(bytes.bytes)));
}

QUuid uuidOf(CFUUIDRef identifier)
{
    return uuidOf(CFUUIDGetUUIDBytes(identifier));
}

QString takeText(uint16_t* text)
{
    const QString taken = text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
    std::free(text);
    return taken;
}

template <typename Interface>
Interface* queryInterface(IUnknown* object, CFUUIDRef identifier)
{
    void* out = nullptr;
    if (!object || object->QueryInterface(CFUUIDGetUUIDBytes(identifier), &out) != kSuccess)
        return nullptr;
    return static_cast<Interface*>(out);
}

template <typename Interface>
void releaseAndClear(Interface*& object)
{
    if (object)
        std::exchange(object, nullptr)->Release();
}

// The older project layout the component still reads: a 240-byte header, four port records of 20
// bytes, then a 4-byte flag, 1 when both memory images follow.
constexpr char kProjectTag[] = "XPQS";
constexpr qint64 kOlderLayoutSize = 324;
constexpr qint64 kOlderLayoutDeviceAt = 1;
constexpr qint64 kOlderLayoutFlagAt = 320;
// The device number is an index into the instrument's sixteen.
constexpr uint8_t kLastDeviceNumber = 15;

// A project stream that remembers how many bytes the read it could not serve asked for.
class CAskingStream : public CIODeviceStream {
public:
    using CIODeviceStream::CIODeviceStream;

    int32_t Read(void* buffer, uint32_t count, uint32_t* read) override
    {
        const int32_t result = CIODeviceStream::Read(buffer, count, read);
        if (result != kSuccess && m_unserved == 0)
            m_unserved = count;
        return result;
    }
    uint32_t unserved() const { return m_unserved; }

private:
    uint32_t m_unserved = 0;
};

} // namespace

CHostWindow::CHostWindow(std::shared_ptr<IMIDIBackend> backend, QWidget* parent)
    : QMainWindow(parent)
    , m_backend(std::move(backend))
    , m_pHost(new CMPHost(m_backend))
    , m_pOutput(new CMPAsyncOutput(m_backend))
    , m_input(std::make_unique<CMPMidiInput>(m_backend, m_pHost))
    , m_outputWatch(std::make_unique<CHostOutputWatch>(m_backend, m_pOutput, this))
    , m_completionShownMs(kCompletionShownMs)
{
    m_pContainer = new QWidget(this);
    m_pContainer->setObjectName(QStringLiteral("pageContainer"));
    m_pContainer->installEventFilter(this);
    setCentralWidget(m_pContainer);
    buildMenus();
    m_pProjectMark = new QTimer(this);
    m_pProjectMark->setObjectName(QStringLiteral("projectMark"));
    connect(m_pProjectMark, &QTimer::timeout, this, &CHostWindow::updateTitle);
    m_pProjectMark->start(kProjectMarkPollMs);
    updateTitle();
}

CHostWindow::~CHostWindow()
{
    shutdown();
    m_input.reset();
    m_outputWatch.reset();
    releaseAndClear(m_pOutput);
    releaseAndClear(m_pHost);
}

void CHostWindow::buildMenus()
{
    QMenu* project = menuBar()->addMenu(QStringLiteral("&Project"));
    project->addAction(QStringLiteral("&Open Project..."), this, &CHostWindow::openProject);
    project->addAction(QStringLiteral("&Save Project"), this, &CHostWindow::saveProject);
    project->addAction(QStringLiteral("Save Project &As..."), this, &CHostWindow::saveProjectAs);
    project->addSeparator();
    project->addAction(QStringLiteral("&Quit"), this, &CHostWindow::quit);

    QMenu* editor = menuBar()->addMenu(QStringLiteral("&Editor"));
    editor->addAction(QStringLiteral("&Open Editor"), this, &CHostWindow::openEditor);
    editor->addAction(QStringLiteral("&Hide Editor"), this, &CHostWindow::hideEditor);
    editor->addAction(QStringLiteral("&Close Editor"), this, &CHostWindow::closeEditor);

    QMenu* midi = menuBar()->addMenu(QStringLiteral("&MIDI"));
    QMenu* upload = midi->addMenu(QStringLiteral("Recall &Upload"));
    QMenu* download = midi->addMenu(QStringLiteral("Recall &Download"));
    // The features are the component's to name, and they may change once it is connected.
    connect(upload, &QMenu::aboutToShow, this, [this, upload] { fillRecallMenu(upload, true); });
    connect(download, &QMenu::aboutToShow, this, [this, download] { fillRecallMenu(download, false); });
    midi->addSeparator();
    midi->addAction(QStringLiteral("&Rescan Ports"), this, &CHostWindow::rescanPorts);
}

void CHostWindow::fillRecallMenu(QMenu* menu, bool upload)
{
    menu->clear();
    uint32_t first = 0;
    uint16_t* names = nullptr;
    uint32_t third = 0;
    bool flag = false;
    uint32_t preferred = 0;
    if (!m_pServices || m_pServices->MPRecallFeatureSet(&first, &names, &third, &flag, &preferred) < 0) {
        std::free(names);
        menu->addAction(QStringLiteral("(no component)"))->setEnabled(false);
        return;
    }
    // The first name recalls everything, each further one its own feature bit.
    const QStringList features = takeText(names).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int index = 0; index < features.size() && index <= 32; ++index) {
        const uint32_t mask = index == 0 ? 0u : 1u << (index - 1);
        QAction* action = menu->addAction(features.at(index), this, [this, upload, mask] { startRecall(upload, mask); });
        if (uint32_t(index) == preferred) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
}

// ---- The component -------------------------------------------------------------------------------

bool CHostWindow::loadComponent(const QString& modulePath, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_pComponent)
        return fail(QStringLiteral("A component is loaded already."));
    m_library.setFileName(QFileInfo(modulePath).absoluteFilePath());
    if (!m_library.load())
        return fail(QStringLiteral("The module \"%1\" does not load: %2").arg(modulePath, m_library.errorString()));
    const auto factory = reinterpret_cast<CHostClassRegistry::Factory>(m_library.resolve("MyFactoryFunction"));
    if (!factory)
        return fail(QStringLiteral("The module \"%1\" has no factory entry \"MyFactoryFunction\".").arg(modulePath));
    // The component names its page by class; the module's factory makes it.
    m_registry.add(uuidOf(IPropertyPageInterfaceID()), factory, IPropertyPageInterfaceID());

    IUnknown* made = factory(kCFAllocatorDefault, IMPInitialiseInterfaceID());
    if (!made)
        return fail(QStringLiteral("The factory of \"%1\" made no component.").arg(modulePath));
    m_pComponent = queryInterface<IMPInitialise>(made, IMPInitialiseInterfaceID());
    made->Release();
    if (!m_pComponent)
        return fail(QStringLiteral("The module \"%1\" made an object that is no component.").arg(modulePath));
    m_pServices = queryInterface<IMPServices>(m_pComponent, IMPServicesInterfaceID());
    m_pPersist = queryInterface<IPersistStream>(m_pComponent, IPersistStreamInterfaceID());
    return true;
}

bool CHostWindow::connectComponent(QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_pComponent)
        return fail(QStringLiteral("No component is loaded."));
    uint32_t flags = kConnectFlags;
    const int32_t result = m_pComponent->MPConnect(m_pHost->unknown(), m_pOutput, MPINIT_DEFAULT, 0, &flags);
    // Only the editor's memory, built from the definition files, can keep a component from
    // connecting to this host.
    if (result != kSuccess)
        return fail(QStringLiteral("The component did not connect: it could not build the editor's memory from its "
                                   "definition files."));
    m_connected = true;
    if (!m_input->attach(m_pComponent))
        return fail(QStringLiteral("The component takes no MIDI input."));
    return makePage() || fail(QStringLiteral("The component has no property page the host can make."));
}

bool CHostWindow::makePage()
{
    if (m_pPage)
        return true;
    auto* specify = queryInterface<ISpecifyPropertyPages>(m_pComponent, ISpecifyPropertyPagesInterfaceID());
    if (!specify)
        return false;
    tagCAUUID pages;
    if (specify->GetPages(&pages) == kSuccess) {
        for (uint32_t i = 0; i < pages.cElems && !m_pPage; ++i) {
            if (IUnknown* made = m_registry.create(uuidOf(pages.pElems[i]))) {
                m_pPage = queryInterface<IPropertyPage>(made, IPropertyPageInterfaceID());
                made->Release();
            }
        }
        std::free(pages.pElems);
    }
    specify->Release();
    return m_pPage != nullptr;
}

void CHostWindow::report(const QString& caption, const QString& text) const
{
    UserReporter::instance()->critical(caption, text);
}

// ---- The page ------------------------------------------------------------------------------------

void CHostWindow::openEditor()
{
    if (!m_pPage || m_shutDown)
        return;
    if (!m_pageActive) {
        IUnknown* objects[] = {m_pComponent};
        m_pPage->SetObjects(1, objects);
        tagPROPPAGEINFO info;
        if (m_pPage->GetPageInfo(&info) == kSuccess) {
            takeText(info.pszTitle);
            takeText(info.pszDocString);
            takeText(info.pszHelpFile);
            // The window grows or shrinks by what the page wants beyond the container it has.
            if (layout())
                layout()->activate();
            const QSize wanted(info.size.cx, info.size.cy);
            if (wanted.isValid())
                resize(size() + wanted - m_pContainer->size());
        }
        m_pageActive = true;
        const tagRECT rect{0, 0, m_pContainer->width(), m_pContainer->height()};
        m_pPage->Activate(quintptr(m_pContainer), &rect, false);
    }
    m_pPage->Show(1);
    m_pageShown = true;
}

void CHostWindow::hideEditor()
{
    if (m_pPage && m_pageActive) {
        m_pPage->Show(0);
        m_pageShown = false;
    }
}

void CHostWindow::closeEditor()
{
    if (!m_pPage || !m_pageActive)
        return;
    m_pageActive = false;
    m_pageShown = false;
    m_pPage->Deactivate();
}

bool CHostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pContainer && event->type() == QEvent::Resize && m_pPage && m_pageActive) {
        const tagRECT rect{0, 0, m_pContainer->width(), m_pContainer->height()};
        m_pPage->Move(&rect);
    }
    return QMainWindow::eventFilter(watched, event);
}

QMdiArea* CHostWindow::workspace() const
{
    return m_pageActive ? m_pContainer->findChild<QMdiArea*>() : nullptr;
}

QStringList CHostWindow::editorWindows() const
{
    QStringList titles;
    if (QMdiArea* area = workspace()) {
        for (const QMdiSubWindow* frame : area->subWindowList()) {
            if (frame->isVisible() && frame->widget() && frame->widget()->isVisible())
                titles << frame->widget()->windowTitle();
        }
    }
    titles.sort();
    return titles;
}

QStringList CHostWindow::loadedAddOns() const
{
    // The component loads its add-ons from the folder beside its own.
    const QDir folder(QFileInfo(m_library.fileName()).dir().filePath(QStringLiteral("../addons")));
    QStringList loaded;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.dylib")}, QDir::Files, QDir::Name)) {
        // Asks the dynamic loader without loading anything.
        if (void* handle = dlopen(QFile::encodeName(file.absoluteFilePath()).constData(), RTLD_LAZY | RTLD_NOLOAD)) {
            dlclose(handle);
            loaded << file.fileName();
        }
    }
    return loaded;
}

QString CHostWindow::portSummary() const
{
    return QStringLiteral("%1 in, %2 out, %3 in use")
        .arg(m_backend->ports(false).size())
        .arg(m_backend->ports(true).size())
        .arg(m_pHost->portsInUse().size());
}

// ---- Projects ------------------------------------------------------------------------------------

bool CHostWindow::openProjectFile(const QString& file)
{
    if (!m_pPersist || m_shutDown)
        return false;
    // The component gives its result codes no words: the host says what went wrong itself.
    const auto refuse = [this, &file](const QString& reason) {
        report(QStringLiteral("Open Project"),
               QStringLiteral("The project \"%1\" could not be opened: %2.\n\nNothing was changed.").arg(file, reason));
        return false;
    };
    const QString notAProject = QStringLiteral("it is not a project of this editor, or it is damaged or incomplete");
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        return refuse(device.errorString());
    if (!canBeProject(device))
        return refuse(notAProject);
    auto* stream = new CIODeviceStream(&device);
    const int32_t result = m_pPersist->Load(stream);
    stream->Release();
    if (result != kSuccess)
        return refuse(notAProject);
    // The project whose changes did not reach its file is gone with it.
    m_saveNotInPlace = false;
    m_projectFile = file;
    updateTitle();
    // Loading only takes the project's window layout in; the editor reopens those windows when its
    // page is shown, which a shown page is told again. A hidden page does it when next shown.
    if (m_pPage && m_pageActive && m_pageShown)
        m_pPage->Show(1);
    return true;
}

bool CHostWindow::canBeProject(QFile& device) const
{
    // The older layout has no tag: almost any file would pass for one. Only a file that holds what
    // that layout can hold, at a length it can have, goes to the component.
    const QByteArray start = device.peek(kOlderLayoutSize);
    if (start.startsWith(kProjectTag))
        return true;
    if (start.size() < kOlderLayoutSize)
        return false;
    if (uint8_t(start.at(kOlderLayoutDeviceAt)) > kLastDeviceNumber)
        return false;
    const QByteArray flag = start.mid(kOlderLayoutFlagAt, 4);
    if (flag == QByteArray("\0\0\0\0", 4))
        return device.size() == kOlderLayoutSize;
    if (flag != QByteArray("\0\0\0\1", 4))
        return false;
    // How long both images are is the component's to know: it is offered the file's own header with
    // nothing after it and asks for them, and a load that fails changes nothing.
    QBuffer header;
    header.setData(start);
    header.open(QIODevice::ReadOnly);
    auto* probe = new CAskingStream(&header);
    const int32_t result = m_pPersist->Load(probe);
    const uint32_t images = probe->unserved();
    probe->Release();
    return result != kSuccess && images > 0 && device.size() == kOlderLayoutSize + qint64(images);
}

bool CHostWindow::saveProjectFile(const QString& file)
{
    if (!m_pPersist || m_shutDown)
        return false;
    // The file is replaced only once the whole project was written: whatever failed, a project
    // that was in it is still there as it was.
    const auto refuse = [this, &file](const QString& what) {
        const QString kept = QFileInfo::exists(file) ? QStringLiteral("The project already in that file was kept unchanged.")
                                                     : QStringLiteral("No file was written.");
        report(QStringLiteral("Save Project"),
               QStringLiteral("The project \"%1\" was not saved: %2.\n\n%3").arg(file, what, kept));
        return false;
    };
    const auto unwritable = [](const QFileDevice& device) {
        const QString what = QStringLiteral("the disk is full or the file cannot be written");
        return device.error() == QFileDevice::NoError ? what : QStringLiteral("%1 (%2)").arg(what, device.errorString());
    };
    QSaveFile device(file);
    if (!device.open(QIODevice::WriteOnly))
        return refuse(QStringLiteral("the file cannot be created there (%1)").arg(device.errorString()));
    auto* stream = new CIODeviceStream(&device);
    const int32_t result = m_pPersist->Save(stream, true);
    stream->Release();
    if (result != kSuccess) {
        // A write the disk refused is the file's to tell; anything else the editor refused.
        const QString what = device.error() != QFileDevice::NoError
            ? unwritable(device)
            : QStringLiteral("the editor could not put its state into a project");
        device.cancelWriting();
        return refuse(what);
    }
    if (!replaceProjectFile(device)) {
        m_saveNotInPlace = true;
        updateTitle();
        return refuse(unwritable(device));
    }
    m_saveNotInPlace = false;
    m_projectFile = file;
    updateTitle();
    return true;
}

void CHostWindow::openProject()
{
    if (m_shutDown)
        return;
    // The project opened replaces the editor's whole state: unsaved changes are asked about first,
    // as quitting asks.
    if (hasUnsavedChanges()) {
        const IUserReporter::Answer answer = UserReporter::instance()->warningYesNoCancel(
            this, QStringLiteral("Open Project"),
            QStringLiteral("The project has unsaved changes. Save them before opening another project?"));
        if (answer == IUserReporter::Answer::Cancel)
            return;
        // Not saved (cancelled or failed): nothing is lost, nothing is opened.
        if (answer == IUserReporter::Answer::Yes && !saveProject())
            return;
    }
    const QString file = UserReporter::instance()->openFileName(this, QStringLiteral("Open Project"),
                                                                QStringLiteral("openProject"), m_projectFile,
                                                                kProjectFilter);
    if (!file.isEmpty())
        openProjectFile(file);
}

bool CHostWindow::saveProject()
{
    if (m_projectFile.isEmpty())
        return saveProjectAs();
    return saveProjectFile(m_projectFile);
}

bool CHostWindow::saveProjectAs()
{
    // The prompt adds the projects' extension to a name typed without one and asks before it names
    // a file that exists.
    const QString chosen = UserReporter::instance()->saveFileName(
        this, QStringLiteral("Save Project"), QStringLiteral("saveProject"), m_projectFile, kProjectFilter, kProjectSuffix);
    if (chosen.isEmpty())
        return false;
    // A name the prompt gave without an extension (one ending in a dot) gets it here, so that Open
    // Project lists it; the prompt did not ask about that name.
    QString file = chosen;
    if (QFileInfo(file).suffix().isEmpty())
        file = (file.endsWith(QLatin1Char('.')) ? file.chopped(1) : file) + QLatin1Char('.') + kProjectSuffix;
    if (file != chosen && QFileInfo::exists(file)) {
        const int answer = UserReporter::instance()->question(
            this, QStringLiteral("Save Project"),
            QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(file).fileName()),
            QStringLiteral("&Yes"), QStringLiteral("&No"), 1, 1);
        if (answer != 0)
            return false;
    }
    return saveProjectFile(file);
}

// ---- Recall and ports ----------------------------------------------------------------------------

void CHostWindow::startRecall(bool upload, uint32_t features)
{
    if (!m_pServices || m_recallThread.joinable() || m_shutDown)
        return;
    // The completion of the recall before gives way to the new one.
    closeRecallDialog();
    m_recallUpload = upload;
    auto* dialog = new QProgressDialog(upload ? QStringLiteral("Starting the upload to the instrument")
                                              : QStringLiteral("Starting the download from the instrument"),
                                       QStringLiteral("Cancel"), 0, 100, this);
    dialog->setObjectName(QStringLiteral("recallProgress"));
    dialog->setWindowTitle(upload ? QStringLiteral("Recall Upload") : QStringLiteral("Recall Download"));
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog stays until the recall has returned, whatever the reports say.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(420);
    connect(dialog, &QProgressDialog::canceled, this, &CHostWindow::terminateRecall);
    m_pRecallDialog = dialog;
    m_recallCancelled = false;
    // A Cancel that came before the recall had begun found nothing to end: it is asked again with
    // every report until the recall returns.
    m_recallProgress = std::make_unique<CHostRecallProgress>(dialog, [this] {
        if (m_recallCancelled)
            terminateRecall();
    });
    dialog->show();

    // The recall's call returns only at its end, while the GUI thread does the work: it runs on a
    // thread of its own.
    IMPServices* services = m_pServices;
    services->AddRef();
    CHostRecallProgress* handler = m_recallProgress.get();
    m_recallThread = std::thread([this, services, handler, upload, features] {
        m_recallResult = services->MPRecall(upload, handler, features);
        services->Release();
        // Also wakes a shutdown that waits for the recall.
        QMetaObject::invokeMethod(this, &CHostWindow::recallEnded, Qt::QueuedConnection);
    });
}

void CHostWindow::terminateRecall()
{
    if (!m_pServices || !m_recallThread.joinable())
        return;
    m_recallCancelled = true;
    m_pServices->MPTerminateRecall();
}

void CHostWindow::recallEnded()
{
    if (!m_recallThread.joinable())
        return;
    // Come while the dialog takes a report's value (it serves the event loop then): the end waits
    // for the report, since it may delete the dialog and the handler under it.
    if (m_recallProgress && m_recallProgress->showing()) {
        QMetaObject::invokeMethod(this, &CHostWindow::recallEnded, Qt::QueuedConnection);
        return;
    }
    m_recallThread.join();
    const int32_t result = m_recallResult;
    m_lastRecallResult = result;
    const QString lastText = m_recallProgress->lastText();
    QProgressDialog* dialog = m_pRecallDialog;
    if (result == kSuccess && dialog && !m_shutDown) {
        // The completion the component reported is on screen now, after everything it posted: it
        // stays there to be read, until the user closes it or for a moment.
        disconnect(dialog, &QProgressDialog::canceled, this, &CHostWindow::terminateRecall);
        dialog->setCancelButtonText(QStringLiteral("Close"));
        // Closed from the event loop, not from inside the button or the timer it deletes.
        const auto closeLater = [this, shownDialog = QPointer<QProgressDialog>(dialog)] {
            QMetaObject::invokeMethod(
                this,
                [this, shownDialog] {
                    if (shownDialog && shownDialog == m_pRecallDialog)
                        closeRecallDialog();
                },
                Qt::QueuedConnection);
        };
        connect(dialog, &QProgressDialog::canceled, this, closeLater);
        auto* shown = new QTimer(dialog);
        shown->setObjectName(QStringLiteral("completionShown"));
        shown->setSingleShot(true);
        connect(shown, &QTimer::timeout, this, closeLater);
        shown->start(m_completionShownMs);
        return;
    }
    closeRecallDialog();
    if (result != kSuccess && result != kAborted && !m_shutDown)
        report(QStringLiteral("Recall"), recallFailureText(m_recallUpload, result, lastText));
}

QString CHostWindow::recallFailureText(bool upload, int32_t result, const QString& componentText)
{
    // A musician cannot act on a result code: the box says what did not happen and what the
    // editor holds now. The component's own words (a time-out, a checksum) come first. A recall
    // asked for features the component does not have (the menus list every one it may name) moved
    // nothing either way, so nothing can be half there.
    const QString what = result == kInvalidArgument
        ? QStringLiteral("The instrument and the editor's memory were left as they were.")
        : upload
        ? QStringLiteral("The upload to the instrument did not complete. The editor's memory was left as it was; "
                         "the instrument may hold part of what was sent.")
        : QStringLiteral("The download from the instrument did not complete. What had arrived before stays in the "
                         "editor; the rest of the editor's memory was left as it was.");
    return componentText.isEmpty() ? what : componentText + QStringLiteral("\n\n") + what;
}

void CHostWindow::closeRecallDialog()
{
    // Never while the recall runs: its handler reports into the dialog until the recall returns.
    if (m_recallThread.joinable())
        return;
    // Deleting the dialog drops what the handler posted to it; then the handler may go.
    delete m_pRecallDialog.data();
    m_recallProgress.reset();
}

void CHostWindow::rescanPorts()
{
    m_input->portsChanged();
}

// ---- Quitting ------------------------------------------------------------------------------------

void CHostWindow::quit()
{
    if (m_shutDown)
        return;
    if (hasUnsavedChanges()) {
        const IUserReporter::Answer answer = UserReporter::instance()->warningYesNoCancel(
            this, QStringLiteral("Quit"), QStringLiteral("The project has unsaved changes. Save them before quitting?"));
        if (answer == IUserReporter::Answer::Cancel)
            return;
        // Not saved (cancelled or failed): nothing is lost, the host stays.
        if (answer == IUserReporter::Answer::Yes && !saveProject())
            return;
    }
    emit quitting();
    shutdown();
}

bool CHostWindow::hasUnsavedChanges() const
{
    return m_pPersist && m_connected && (m_saveNotInPlace || m_pPersist->IsDirty() == kSuccess);
}

void CHostWindow::updateTitle()
{
    // The project's file by its name, marked while quitting would ask about its changes.
    const QString project = m_projectFile.isEmpty() ? kUntitled : QFileInfo(m_projectFile).fileName();
    const QString title = QStringLiteral("%1%2 \u2014 %3")
                              .arg(project, hasUnsavedChanges() ? QStringLiteral("*") : QString(), kProgram);
    if (title != windowTitle())
        setWindowTitle(title);
}

void CHostWindow::closeEvent(QCloseEvent* event)
{
    if (!m_shutDown) {
        quit();
        if (!m_shutDown) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void CHostWindow::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_pProjectMark->stop();

    // A recall holds its caller until it ends, and it works on the GUI thread.
    if (m_recallThread.joinable()) {
        terminateRecall();
        serveEventsUntil([this] { return !m_recallThread.joinable(); }, kReleaseWaitMs);
    }
    closeRecallDialog();

    if (m_pPage) {
        closeEditor();
        releaseAndClear(m_pPage);
    }
    // The editor is closed: what still waits for a cable goes out while the component still holds
    // its ports, and refusals met meanwhile are told before the host goes.
    m_outputWatch->drain();
    m_outputWatch->reportRefusals(true);
    m_input->attach(nullptr);
    if (m_pComponent && m_connected)
        m_pComponent->MPDisconnect();
    m_connected = false;
    releaseAndClear(m_pPersist);
    releaseAndClear(m_pServices);
    if (m_pComponent) {
        releaseAndClear(m_pComponent);
        // The component ends on the GUI thread, in steps it posts there.
        if (!serveEventsUntil([] { return CAppServer::referenceCount() == 0; }, kReleaseWaitMs))
            qWarning("vorn-host: the component was not gone after %d ms", kReleaseWaitMs);
    }
}
