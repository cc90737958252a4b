/*
 * Carries out one File menu command for the host: open, import voice, save, save as, or new.
 * EX_postInitialize stores the memory API, and EX_execute dispatches on m_type and then schedules
 * the object's own deletion. Each request reaches the document by briefly connecting one of this
 * object's signals to a slot on the memory API's Qt side, emitting it, and disconnecting. The
 * current file name comes from the IPirelVoiceData found on that Qt side, and prompts and
 * questions go through UserReporter. A save that ends without a name, or with a refused overwrite,
 * calls the document's fileSaveCancelled when it has one.
 */
#include "FileIEditorExtensions.h"

#include "ModuleAnswer.h"

#include <IMemAPI.h>
#include <IPirelVoiceData.h>
#include <ResultCodes.h>
#include <UserReporter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

// The open filter accepts two extensions, but saves are only ever given this one.
const char* const FileIEditorExtensions::file_extension = ".c6w";
const char* const FileIEditorExtensions::filter_save = "PIREL-VORN Tessora files (*.c6w)";
const char* const FileIEditorExtensions::filter_open = "PIREL-VORN Tessora files (*.b7u *.c6w)";
const char* const FileIEditorExtensions::filter_import_voice = "PIREL-VORN Orvane files (*.r2y)";

namespace {

// All prompt and caption texts here are looked up in the "@default" translation context.
QString defaultText(const char* text)
{
    return QCoreApplication::translate("@default", text);
}

// The document side of the memory API, through which the current name is known.
IPirelVoiceData* voiceData(IMemAPI* api)
{
    // Yields null for a null API, for a null Qt side, or for a Qt side that is not
    // IPirelVoiceData.
    QObject* self = api ? api->MAPI_qself() : nullptr;
    return self ? dynamic_cast<IPirelVoiceData*>(self) : nullptr;
}

} // namespace

FileIEditorExtensions::FileIEditorExtensions(SaveType type, IGenericEditorPluginInterface* module, QWidget* parent)
    : QObject(parent)
    , m_type(type)
    , m_pModule(module)
{
}

int32_t FileIEditorExtensions::ppd_save(QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::ppd_load(const QVariant*)
{
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::EX_postInitialize(IMemAPI* api)
{
    // A null API is stored as well. EX_execute then runs no command and only deletes the object.
    m_pMemAPI = api;
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::EX_execute()
{
    // Every branch below, and so request and GiveUpSave, runs only with a non-null memory API.
    if (memapi()) {
        switch (m_type) {
        case Open:
            ExecOpen(false);
            break;
        case ImportVoice:
            ExecOpen(true);
            break;
        case Save:
            ExecSave();
            break;
        case SaveAs:
            ExecSaveAs();
            break;
        case New:
            // New asks for no name and is sent straight to the document.
            request(SLOT(fileNew()), SIGNAL(fileNew()), [this] { emit fileNew(); });
            break;
        }
    }
    // The deletion is deferred, so the return below still runs, and the object goes once control
    // is back in the event loop.
    deleteLater();
    return ResultCodes::kSuccess;
}

int32_t FileIEditorExtensions::EX_module(IGenericEditorPluginInterface** out)
{
    return answerModule(m_pModule, out);
}

IMemAPI* FileIEditorExtensions::memapi() const
{
    return m_pMemAPI;
}

template <class Emit>
void FileIEditorExtensions::request(const char* slot, const char* signal, Emit emitIt)
{
    memapi()->MAPI_slotSignal(slot, this, signal, true);
    emitIt();
    // Undone right away, so the connection lasts for this one request only.
    memapi()->MAPI_slotSignal(slot, this, signal, false);
}

void FileIEditorExtensions::ExecOpen(bool import)
{
    // The memory API moves the current folder to each document it names, so the prompt opens
    // where the user last worked.
    const QString name = UserReporter::instance()->openFileName(
        nullptr, defaultText("Choose a File to Open"),
        import ? defaultText("Open Orvane File") : defaultText("Open Tessora File"), QDir::currentPath(),
        QString::fromLatin1(import ? filter_import_voice : filter_open));
    // An empty name sends nothing to the document and calls no cancellation either.
    if (name.isEmpty())
        return;
    // The import flag tells the document which kind of file the name points to.
    request(SLOT(fileOpen(const QString&, const bool)), SIGNAL(fileOpen(const QString&, const bool)),
            [&] { emit fileOpen(name, import); });
}

void FileIEditorExtensions::ExecSave()
{
    IPirelVoiceData* voices = voiceData(memapi());
    // Without voice data, Save does nothing at all, not even GiveUpSave.
    if (!voices)
        return;
    const QString current = voices->getCurrentFileName();
    // A document that has never been saved has no name, so Save becomes Save As. Otherwise it
    // writes over the current file without asking.
    if (current.isEmpty())
        ExecSaveAs();
    else
        DoSave(current, false);
}

void FileIEditorExtensions::ExecSaveAs()
{
    // An empty name from the prompt reaches DoSave, which gives up the save.
    DoSave(getSaveFileName(), true);
}

QString FileIEditorExtensions::getSaveFileName()
{
    IPirelVoiceData* voices = voiceData(memapi());
    if (!voices)
        return QString();
    // The prompt starts at the current file, or at the working folder when there is none.
    QString start = voices->getCurrentFileName();
    if (start.isEmpty())
        start = QDir::currentPath();
    QString name = UserReporter::instance()->saveFileName(nullptr, defaultText("Choose a filename to save under"),
                                                          defaultText("Save Tessora Information"), start,
                                                          QString::fromLatin1(filter_save), QString());
    // A cancelled prompt and a bare extension such as ".c6w" both leave no base name.
    const QFileInfo info(name);
    // For example, "/x/.c6w" gives an empty base name and so an empty result, while "song" becomes
    // "song.c6w".
    if (info.baseName().isEmpty())
        return QString();
    // Any existing suffix is kept as typed: "song.b7u" stays "song.b7u".
    if (info.completeSuffix().isEmpty())
        name += QString::fromLatin1(file_extension);
    return name;
}

void FileIEditorExtensions::DoSave(const QString& name, bool ask)
{
    if (name.isEmpty()) {
        GiveUpSave();
        return;
    }
    if (ask && QFile::exists(name)) {
        const int answer = UserReporter::instance()->question(
            qobject_cast<QWidget*>(parent()), defaultText("PIREL-VORN Editor"),
            defaultText("Overwrite \n'%1'?").arg(name), QCoreApplication::translate("@MacOSX", "&Yes"),
            QCoreApplication::translate("@MacOSX", "&No"), 1, 1);
        // Any answer but 0 gives up the save, and the document is told.
        if (answer != 0) {
            GiveUpSave();
            return;
        }
    }
    // The lambda captures name by reference, which holds because the emission runs inside this
    // call.
    request(SLOT(fileSave(const QString&)), SIGNAL(fileSave(const QString&)), [&] { emit fileSave(name); });
}

void FileIEditorExtensions::GiveUpSave()
{
    // The document's save question may have sent this command; what asked must not run on the
    // next save the user makes.
    QObject* document = memapi()->MAPI_qself();
    // The method is looked up by signature first, so a document without it is left alone.
    // DirectConnection runs it at once on this thread.
    if (document && document->metaObject()->indexOfMethod("fileSaveCancelled()") >= 0)
        QMetaObject::invokeMethod(document, "fileSaveCancelled", Qt::DirectConnection);
}
