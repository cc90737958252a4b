#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A module folder of its own for one test: created empty, made the module folder of the process
// for the test's lifetime, and removed afterwards. The definition cache keeps every path it has
// seen for the life of the process, so each test that writes definition files needs a new folder.
class TempModuleDir {
public:
    TempModuleDir();
    ~TempModuleDir();

    TempModuleDir(const TempModuleDir&) = delete;
    TempModuleDir& operator=(const TempModuleDir&) = delete;

    QString path() const;
    // Absolute path of `relative` inside the folder.
    QString filePath(const QString& relative) const;
    // Writes `bytes` to `relative` (folders created as needed) and returns its absolute path.
    QString write(const QString& relative, const QByteArray& bytes) const;
    // Copies a file of tests/fixtures into the folder and returns its absolute path.
    QString copyFixture(const QString& fixture, const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// Absolute path of a file in tests/fixtures.
QString fixturePath(const QString& name);

// `text` with every LF turned into CR LF, the line end of the definition files.
QByteArray crlf(const QByteArray& text);
