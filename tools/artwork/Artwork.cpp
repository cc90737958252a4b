#include "Artwork.h"

#include "ArtworkPainters.h"
#include "ArtworkStyle.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <functional>

namespace NS_Artwork {

using namespace Painters;

namespace {

struct Entry
{
    ArtworkInfo info;
    std::function<void(QImage&, const ArtworkInfo&)> draw;
};

Entry knob(const char* name, int size, KnobKind kind)
{
    return {{QString::fromLatin1(name), QSize(size, size * 29), 29, false},
            [kind](QImage& image, const ArtworkInfo& info) { drawKnobStrip(image, info.rows, kind); }};
}

Entry button(const char* name, int rows, const ButtonLook& look)
{
    return {{QString::fromLatin1(name), QSize(31, 10 * rows), rows, false},
            [look](QImage& image, const ArtworkInfo& info) { drawButtonStrip(image, info.rows, look); }};
}

Entry thumb(const char* name, const QColor& centreLine)
{
    return {{QString::fromLatin1(name), QSize(16, 33), 1, false},
            [centreLine](QImage& image, const ArtworkInfo&) { drawFaderThumb(image, centreLine); }};
}

Entry tab(const QString& name, const QString& caption)
{
    return {{name, QSize(56, 51), 3, false}, [caption](QImage& image, const ArtworkInfo&) { drawTabStrip(image, caption); }};
}

QVector<Entry> makeEntries()
{
    // Mute, solo, insertion and the plain switches use inverted logic in the windows: their row 0
    // is what shows while the parameter is 0, the unlit look.
    const QColor cyanLed = Style::kText;
    QVector<Entry> entries = {
        knob("pirel_knob1states.png", 26, KnobKind::Level),
        knob("pirel_knob2states.png", 36, KnobKind::Pan),
        button("pirel_Detail.png", 6, {QStringLiteral("DETAIL"), QStringLiteral("DETAIL"), cyanLed, true}),
        button("pirel_MuteBtn.png", 6, {QStringLiteral("MUTE"), QStringLiteral("MUTE"), Style::kPartNumber, false}),
        button("pirel_SoloBtn.png", 6, {QStringLiteral("SOLO"), QStringLiteral("SOLO"), QColor(255, 214, 0), false}),
        button("pirel_INS_EF.png", 5, {QStringLiteral("INS EF"), QStringLiteral("INS EF"), QColor(60, 255, 90), false}),
        button("pirel_OFF_PRL.png", 5, {QStringLiteral("OFF"), QStringLiteral("ON"), cyanLed, false}),
        thumb("pirel_SliderKnob.png", Style::kText),
        thumb("pirel_MasterSliderKnob.png", Style::kPartNumber),
    };

    const char* partPages[] = {"General", "Note/Vel", "Pitch", "AEG", "FEG", "Part EQ", "Rcv Sw"};
    for (int i = 0; i < 7; ++i)
        entries.append(tab(QStringLiteral("pirel_Prt-%1-TabBtn.png").arg(i), QString::fromLatin1(partPages[i])));
    const char* commonPages[] = {"Arpeggio", "Reverb", "Chorus", "Master EQ", "Master EF", "Ins Sw", "Ctrl Num", "Name"};
    for (int i = 0; i < 8; ++i)
        entries.append(tab(QStringLiteral("pirel_Com-%1-TabBtn.png").arg(i), QString::fromLatin1(commonPages[i])));

    entries.append({{QStringLiteral("pirel_ChannelHeaders.png"), QSize(43, 210), 3, false},
                    [](QImage& image, const ArtworkInfo&) { drawChannelHeaders(image); }});
    return entries;
}

const QVector<Entry>& entries()
{
    static const QVector<Entry> all = makeEntries();
    return all;
}

const Entry* findEntry(const QString& name)
{
    for (const Entry& e : entries()) {
        if (e.info.name == name) // case-sensitive: "pirel_detail.png" is not "pirel_Detail.png"
            return &e;
    }
    return nullptr;
}

} // namespace

const QVector<ArtworkInfo>& artworkTable()
{
    static const QVector<ArtworkInfo> table = [] {
        QVector<ArtworkInfo> t;
        for (const Entry& e : entries())
            t.append(e.info);
        return t;
    }();
    return table;
}

const ArtworkInfo* findArtwork(const QString& name)
{
    const Entry* e = findEntry(name);
    return e ? &e->info : nullptr;
}

QImage renderArtwork(const QString& name)
{
    const Entry* e = findEntry(name);
    if (!e)
        return QImage();
    QImage image(e->info.size, QImage::Format_RGB32);
    image.fill(Style::kGround);
    e->draw(image, e->info);
    return image;
}

bool savePng(const QImage& image, const QString& path, QString* error)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else {
        QImageWriter writer(&file, "png");
        if (!writer.write(image))
            reason = writer.errorString();
        else if (!file.commit())
            reason = file.errorString();
    }
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    return false;
}

bool saveEach(const QString& folder, QImage (*render)(const QString&), QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    for (const ArtworkInfo& info : artworkTable()) {
        const QString path = QDir(folder).filePath(info.name);
        QString reason;
        if (!savePng(render(info.name), path, &reason)) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
            return false;
        }
    }
    return true;
}

} // namespace NS_Artwork
