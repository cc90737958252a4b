#include "OwnMemory.h"

#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CVceMem.h>

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <iterator>

namespace {

constexpr int kMultiElement = 0x36;
constexpr int kPartElement = 0x37;
constexpr int kParts = 16;
constexpr unsigned kCommon = 0x00;
constexpr unsigned kReverb = 0x01;
constexpr unsigned kChorus = 0x02;
constexpr unsigned kEffectType = 0x00;
constexpr unsigned kBankMsb = 0x00;
constexpr unsigned kBankLsb = 0x01;
constexpr unsigned kProgram = 0x02;
constexpr unsigned kVolume = 0x0D;
constexpr unsigned kPan = 0x0E;
constexpr int kNameLength = 10;

const char kMultiName[] = "Live Band";
constexpr int kPlate = 6;   // reverb type
constexpr int kFlanger = 4; // chorus type

// A user voice's name is a word of its bank's and a sound; with eight words and sixteen sounds a
// bank of 128 voices names each voice once, and no two banks share a word.
const char* const kBankWords[][8] = {
    {"Warm", "Dark", "Soft", "Big", "Wide", "Deep", "Airy", "Hot"},
    {"Cold", "Thin", "Hard", "Fat", "Dull", "Mono", "Lush", "Rich"},
    {"Glow", "Dry", "Wet", "Old", "New", "Raw", "Fine", "Dusk"},
    {"Blue", "Red", "Grey", "Gold", "Pure", "Wild", "Calm", "Bold"},
};
struct Sound {
    const char* word;
    uint8_t category; // position in the voices' category table
};
const Sound kSounds[] = {{"Pad", 10},   {"Lead", 9},   {"Bass", 5},   {"Keys", 2},  {"Bell", 12}, {"Pluck", 4},
                         {"Str", 6},    {"Brass", 7},  {"Choir", 10}, {"Organ", 3}, {"Gtr", 4},   {"Synth", 11},
                         {"Sweep", 15}, {"Arp", 11},   {"Saw", 9},    {"Pno", 1}};
constexpr int kSoundCount = int(std::size(kSounds));

// The voice's category lies right after the ten characters of its name.
constexpr uint8_t kCategoryAddress[3] = {0x40, 0x70, 0x0C};

// A part's voice: bank MSB, LSB and program. Most parts play the GM bank, the last two the user
// banks, whose names the editor learns only from a user-bank receive.
struct PartVoice {
    int msb;
    int lsb;
    int program;
};
const PartVoice kPartVoices[kParts] = {
    {0x00, 0x00, 0},  {0x00, 0x00, 33}, {0x00, 0x00, 48}, {0x00, 0x00, 61}, {0x00, 0x00, 4},  {0x00, 0x00, 24},
    {0x00, 0x00, 65}, {0x00, 0x00, 89}, {0x00, 0x00, 16}, {0x00, 0x00, 11}, {0x00, 0x00, 73}, {0x00, 0x00, 56},
    {0x00, 0x00, 40}, {0x00, 0x00, 81}, {0x3F, 0x08, 0},  {0x3F, 0x09, 1},
};

void nameUserVoices(CSynthMemory& memory)
{
    CPrmCtrl* map = memory.GetVoicePrmCtrl();
    CVceMem* voices = map ? map->GetVceMem() : nullptr;
    if (!voices)
        return;
    int bank = 0;
    for (int c = 0; c < voices->GetVoiceMemCategorySize(); ++c) {
        const VCEMEM_INFO info = voices->GetVoiceMemInfo(c);
        if (!info.edit || info.current)
            continue;
        const auto& words = kBankWords[bank++ % int(std::size(kBankWords))];
        for (int v = 0; v < info.voiceNum; ++v) {
            const Sound& sound = kSounds[v % kSoundCount];
            const QString name =
                QStringLiteral("%1 %2").arg(QLatin1String(words[(v / kSoundCount) % 8]), QLatin1String(sound.word));
            voices->SetVoiceName(int16_t(c), int16_t(v), name.left(kNameLength));
            uint8_t size = 0;
            int16_t stride = 0;
            voices->SetData(int16_t(c), int16_t(v), kCategoryAddress, &sound.category, size, stride);
        }
    }
}

bool setMulti(CSynthMemory& memory)
{
    struct Setting {
        int element;
        unsigned channel;
        unsigned parameter;
        int32_t value;
    };
    QList<Setting> settings;
    const QByteArray name = QByteArray(kMultiName).leftJustified(kNameLength, ' ');
    for (int i = 0; i < kNameLength; ++i)
        settings.append({kMultiElement, kCommon, unsigned(i), name.at(i)});
    settings.append({kMultiElement, kReverb, kEffectType, kPlate});
    settings.append({kMultiElement, kChorus, kEffectType, kFlanger});
    for (int part = 0; part < kParts; ++part) {
        const PartVoice& voice = kPartVoices[part];
        const unsigned channel = unsigned(part);
        // The program last: choosing it takes the voice's settings into the part.
        settings.append({kPartElement, channel, kBankMsb, voice.msb});
        settings.append({kPartElement, channel, kBankLsb, voice.lsb});
        settings.append({kPartElement, channel, kProgram, voice.program});
        settings.append({kPartElement, channel, kVolume, 0x7F - 4 * part});
        // Spread from the middle, alternately left and right.
        const int side = part % 2 == 0 ? -1 : 1;
        settings.append({kPartElement, channel, kPan, 0x40 + side * 6 * (part / 2 + 1)});
    }
    for (const Setting& s : settings) {
        if (memory.SetIndParamAndDirty(s.element, s.channel, s.parameter, s.value, 0) != 1)
            return false;
    }
    return true;
}

} // namespace

namespace OwnMemory {

bool apply(CSynthMemory& memory)
{
    nameUserVoices(memory);
    return setMulti(memory);
}

QString multiName()
{
    return QString::fromLatin1(kMultiName);
}

} // namespace OwnMemory
