/*
 * Parses one line of the simulator's command language and carries it out, on the surface simulator
 * or, for "image" and "refresh", on the multi map. The words after the command are read as
 * numbers: hexadecimal for "raw" and "image", decimal otherwise. Each command accepts only its own
 * count of numbers.
 */
#include "SurfaceCommands.h"

#include "SurfaceSimulator.h"

#include <CPrmCtrl.h>
#include <CRemoteCtrlMng.h>

#include <QEventLoop>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <cstdint>

namespace SurfaceCommands {

Result run(SurfaceSimulator& surface, CPrmCtrl* multi, const QString& line, QString* complaint)
{
    // Reports a refused line, filling complaint only when the caller passed one.
    const auto unknown = [&](const QString& why) {
        if (complaint)
            *complaint = why;
        return Result::Unknown;
    };
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return Result::Done;
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.first().toLower();
    const bool hex = command == QLatin1String("raw") || command == QLatin1String("image");
    QList<int> numbers;
    bool ok = true;
    // Parsing stops at the first word that is not a number. ok then stays false, so every command
    // below that checks it refuses the line.
    for (qsizetype i = 1; i < words.size() && ok; ++i)
        numbers.append(words[i].toInt(&ok, hex ? 16 : 10));
    const auto wants = [&](int count) { return ok && numbers.size() == count; };

    // Quit is taken before any argument check, so "quit now" still quits.
    if (command == QLatin1String("quit"))
        return Result::Quit;
    if (command == QLatin1String("show") && wants(0))
        return Result::Done;
    if (command == QLatin1String("press") && wants(1)) {
        surface.press(numbers[0]);
    } else if (command == QLatin1String("release") && wants(1)) {
        surface.release(numbers[0]);
    } else if (command == QLatin1String("fader") && wants(2)) {
        surface.moveFader(numbers[0], numbers[1]);
    } else if (command == QLatin1String("turn") && wants(2)) {
        surface.turn(numbers[0], numbers[1]);
    } else if (command == QLatin1String("raw") && ok && !numbers.isEmpty()) {
        QByteArray bytes;
        // Only the low byte of each number is kept: "raw 190" sends 90.
        for (int value : numbers)
            bytes.append(char(value & 0xFF));
        surface.send(bytes);
    } else if (command == QLatin1String("image") && ok && numbers.size() > 3 && multi) {
        uint8_t address[3];
        for (int i = 0; i < 3; ++i)
            address[i] = uint8_t(numbers[i] & 0xFF);
        uint8_t* stored = nullptr;
        uint8_t size = 0;
        // For "image 37 02 0D C8", the first three numbers are the address. The one byte C8 is
        // written only if the parameter there is exactly one byte long.
        if (multi->GetData(0, address, stored, size) != 1 || !stored || int(size) != numbers.size() - 3)
            return unknown(QStringLiteral("no parameter of %1 bytes at that address").arg(numbers.size() - 3));
        for (int i = 0; i < int(size); ++i)
            stored[i] = uint8_t(numbers[3 + i] & 0xFF);
    } else if (command == QLatin1String("refresh") && wants(1) && numbers[0] >= 0 && multi
               && multi->GetRemoteCtrlMng()) {
        // A negative flag value, a missing map or a map without a manager makes the line fall
        // through to "not a command".
        multi->GetRemoteCtrlMng()->Refresh(unsigned(numbers[0]));
    } else if (command == QLatin1String("wait") && wants(1) && numbers[0] >= 0) {
        // A local event loop blocks the caller for the given milliseconds while timers and queued
        // events still run.
        QEventLoop loop;
        QTimer::singleShot(numbers[0], &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        return unknown(QStringLiteral("not a command"));
    }
    return Result::Done;
}

} // namespace SurfaceCommands
