#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The stored settings every part of the editor shares: the ports, device number, transmit interval
// and dial mode that outlive a project, and the voice list's search mode. Each reader and writer
// opens the group for the length of one operation. They live in the user's scope, for reading and
// writing alike: a system-wide store is a folder users cannot write to.
namespace StoredSettings {

constexpr const char kOrganisation[] = "pirel-vorn-editor";
constexpr const char kProductKey[] = "VORN_XPQ";
constexpr const char kProduct[] = "VORN_XPQ Pirel Editor";

constexpr const char kConsoleID[] = "ConsoleID";
constexpr const char kDumpTransmitInterval[] = "DumpTransmitInterval";
constexpr const char kVerticalDials[] = "VerticalDials";
constexpr const char kInPort[] = "InPort";
constexpr const char kInGuid[] = "InGuid";
constexpr const char kOutPort[] = "OutPort";
constexpr const char kOutGuid[] = "OutGuid";
constexpr const char kInRPort[] = "InRPort";
constexpr const char kInRGuid[] = "InRGuid";
constexpr const char kOutRPort[] = "OutRPort";
constexpr const char kOutRGuid[] = "OutRGuid";
constexpr const char kMidiCh[] = "MidiCh";
// Spelled so: stored files already hold this key.
constexpr const char kVoiceSeachMode[] = "VoiceSeachMode";

// The group, opened for one operation.
inline std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::UserScope, QString::fromLatin1(kOrganisation),
                                       QString::fromLatin1(kProduct));
}

} // namespace StoredSettings
