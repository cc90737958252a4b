/*
 * Gives each test its own module folder: the constructor points the module-folder override at a
 * QTemporaryDir, the destructor clears it, and write and copyFixture put files there.
 */
#include "TempModuleDir.h"

#include <NS_Utilities.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempModuleDir::TempModuleDir()
{
    NS_Utilities::setModuleFolderOverride(m_dir.path());
}

TempModuleDir::~TempModuleDir()
{
    // An empty path clears the override before the folder member is destroyed and removed.
    NS_Utilities::setModuleFolderOverride(QString());
}

QString TempModuleDir::path() const
{
    return m_dir.path();
}

QString TempModuleDir::filePath(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString TempModuleDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString target = filePath(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    // When the file cannot be opened nothing is written, yet the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return target;
}

QString TempModuleDir::copyFixture(const QString& fixture, const QString& relative) const
{
    QFile source(fixturePath(fixture));
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    return write(relative, source.readAll());
}

QString fixturePath(const QString& name)
{
    return QDir(QStringLiteral(VORN_FIXTURES_DIR)).filePath(name);
}

QByteArray crlf(const QByteArray& text)
{
    QByteArray out;
    // One extra byte per LF: "a\nb" becomes four bytes.
    out.reserve(text.size() + text.count('\n'));
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
