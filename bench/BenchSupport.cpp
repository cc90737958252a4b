/*
 * Defines the shared benchmark helpers: the module folder lookup, a temporary copy made the
 * process's module folder until destroyed, a port proxy that records writes, and an offscreen
 * application made on demand and deleted by endApplication.
 */
#include "BenchSupport.h"
#include "TreeCopy.h"

#include <NS_Utilities.h>

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

QString shippedModuleFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("VORN_MODULE_DIR");
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).absoluteFilePath();
    return QStringLiteral(VORN_DATA_DIR);
}

ModuleCopy::ModuleCopy(const QString& source)
{
    // The override is set even when the copy failed, so callers check ok().
    m_ok = m_dir.isValid() && copyTree(source, m_dir.path());
    NS_Utilities::setModuleFolderOverride(m_dir.path());
}

ModuleCopy::~ModuleCopy()
{
    NS_Utilities::setModuleFolderOverride(QString());
}

int CapturePort::read(int, const void*, bool, bool)
{
    return 0;
}

int CapturePort::write(int length, const void* data)
{
    if (length <= 0 || !data)
        return 1;
    ++count;
    // Only the first 512 bytes are kept in last: a 600-byte message gives lastLength 512, while
    // written keeps all 600.
    lastLength = std::min<int>(length, int(sizeof last));
    std::memcpy(last, data, size_t(lastLength));
    if (keepAll)
        written.append(QByteArray(static_cast<const char*>(data), length));
    return 1;
}

QUuid CapturePort::portIdentity(int)
{
    return QUuid();
}

int CapturePort::selectPorts(const QUuid*, int)
{
    return 0;
}

void CapturePort::setReceiveChannelMessages(bool)
{
}

bool CapturePort::receiveChannelMessages()
{
    return false;
}

namespace {

// Made on first need and ended by main, never by the exit handlers.
QApplication* s_application = nullptr;

} // namespace

void ensureApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "vorn_bench";
    static char* argv[] = {name, nullptr};
    s_application = new QApplication(argc, argv);
}

void endApplication()
{
    // A no-op when ensureApplication found an application already running.
    delete s_application;
    s_application = nullptr;
}
