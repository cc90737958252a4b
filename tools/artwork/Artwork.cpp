/*
 * Holds the fixed list of every generated image, each entry pairing its published ArtworkInfo
 * (name, size, rows, alpha) with the function that draws it. makeEntries builds the list once, on
 * first use. artworkTable exposes the infos in that same order, and findEntry and findArtwork look
 * entries up by exact name. renderArtwork creates an image of the entry's size, fills it
 * transparent or with the ground colour, and hands it to the drawer. savePng writes one image so
 * the target is replaced only once the write completes; saveEach renders and writes every table
 * entry into a folder, stopping at the first failure.
 */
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

// info is the part published through artworkTable; draw receives the image already sized and
// filled, together with the info, so strip painters can read their row count.
struct Entry
{
    ArtworkInfo info;
    std::function<void(QImage&, const ArtworkInfo&)> draw;
};

// A strip of 29 square cells stacked vertically: size 26 gives a 26 x 754 image with 26 x 26
// cells.
Entry knob(const char* name, int size, KnobKind kind)
{
    return {{QString::fromLatin1(name), QSize(size, size * 29), 29, false},
            [kind](QImage& image, const ArtworkInfo& info) { drawKnobStrip(image, info.rows, kind); }};
}

// Buttons are 31 pixels wide with 10-pixel rows, so 6 rows make a 31 x 60 strip.
Entry button(const char* name, int rows, const ButtonLook& look)
{
    return {{QString::fromLatin1(name), QSize(31, 10 * rows), rows, false},
            [look](QImage& image, const ArtworkInfo& info) { drawButtonStrip(image, info.rows, look); }};
}

// One opaque 16 x 33 row holding the fader cap.
Entry thumb(const char* name, const QColor& centreLine)
{
    return {{QString::fromLatin1(name), QSize(16, 33), 1, false},
            [centreLine](QImage& image, const ArtworkInfo&) { drawFaderThumb(image, centreLine); }};
}

// 56 x 51 split into the three rows drawTabStrip draws, giving 17-pixel cells.
Entry tab(const QString& name, const QString& caption)
{
    return {{name, QSize(56, 51), 3, false}, [caption](QImage& image, const ArtworkInfo&) { drawTabStrip(image, caption); }};
}

// A one-row image; the wrapper drops the info, because single-image painters need only the image.
Entry single(const QString& name, int width, int height, bool alpha, std::function<void(QImage&)> draw)
{
    return {{name, QSize(width, height), 1, alpha}, [draw](QImage& image, const ArtworkInfo&) { draw(image); }};
}

// Detail pages are 616 pixels wide; the height is 155 for part pages and 359 for common pages.
Entry page(const char* name, int height, const DetailPage& layout)
{
    return single(QString::fromLatin1(name), 616, height, false,
                  [layout](QImage& image) { drawDetailPage(image, layout); });
}

// Glyphs are always 16 pixels tall; only the width varies, as with the 15-pixel save glyph.
Entry glyph(const char* name, int width, bool alpha, Glyph g)
{
    return single(QString::fromLatin1(name), width, 16, alpha, [g](QImage& image) { drawGlyph(image, g); });
}

// The detail windows' pages: which cells hold what, and which cells share a plate. Groups follow
// what belongs together on the instrument (a filter, an envelope, one equaliser band, a switch
// row); a name or type display that runs on into the next cell takes that cell into its group.
QVector<Entry> detailPages()
{
    // Eight letters repeated four times give 32 cells, so an effect page has 8 + 32 = 40 cells.
    const QString effectParameters = QStringLiteral("v.v.v.v.").repeated(4);
    // Each group stays on one line of eight: {8, 14} lies within cells 8 to 15, and its last cell,
    // 14, is the final 'v' before a '.'. This layout is shared with the master-effect page.
    const DetailPage reverb{QStringLiteral("t.v.v...") + effectParameters,
                            {{0, 1}, {2, 4}, {8, 14}, {16, 22}, {24, 30}, {32, 38}}};
    return {
        page("pirel_PartDetailGeneral.png", 155, {QStringLiteral("BV.vvvsv"), {{0, 2}, {3, 4}, {5, 7}}}),
        page("pirel_PartDetailNoteVelo.png", 155, {QStringLiteral("vvvvvv"), {{0, 1}, {2, 3}, {4, 5}}}),
        page("pirel_PartDetailPitch.png", 155, {QStringLiteral("vvvvsvv"), {{0, 1}, {2, 3}, {4, 6}}}),
        page("pirel_PartDetailAEG.png", 155, {QStringLiteral("vvvv"), {{0, 3}}}),
        page("pirel_PartDetailFEG.png", 155, {QStringLiteral("vvv.vvvv"), {{0, 2}, {4, 7}}}),
        page("pirel_PartDetailPartEQ.png", 155, {QStringLiteral("vvvvvvv"), {{0, 1}, {2, 3}, {4, 6}}}),
        page("pirel_PartDetailRcvSw.png", 155, {QStringLiteral("s").repeated(16), {{0, 7}, {8, 15}}}),
        page("pirel_CommonDetailArpeggiator.png", 359,
             {QStringLiteral("pa.svvsvvvvvvv.v..vv"),
              {{0, 2}, {3, 4}, {5, 6}, {7, 7}, {8, 9}, {10, 11}, {12, 13}, {15, 15}, {18, 19}}}),
        page("pirel_CommonDetailReverb.png", 359, reverb),
        page("pirel_CommonDetailChorus.png", 359,
             {QStringLiteral("t.v.v.v.") + effectParameters, {{0, 1}, {2, 6}, {8, 14}, {16, 22}, {24, 30}, {32, 38}}}),
        page("pirel_CommonDetailMEQ.png", 359,
             {QStringLiteral("vvvvvvv.vvv.vvv.vvvv"), {{0, 3}, {4, 6}, {8, 10}, {12, 14}, {16, 19}}}),
        // No window shows the master-effect page; it is drawn as an effect page like the reverb's.
        page("pirel_CommonDetailMasterEffect.png", 359, reverb),
        page("pirel_CommonDetailInsertionSw.png", 359,
             {QStringLiteral("s").repeated(16) + QStringLiteral(".ss"), {{0, 7}, {8, 15}, {17, 18}}}),
        page("pirel_CommonDetailControlNumber.png", 359, {QStringLiteral("vvvvv"), {{0, 1}, {2, 3}, {4, 4}}}),
        page("pirel_CommonDetailName.png", 359, {QStringLiteral("n.v"), {{0, 1}, {2, 2}}}),
    };
}

// The order of appends here is the order of artworkTable and of the files saveEach writes.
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
    // The bound matches the seven captions, so the names run from pirel_Prt-0-TabBtn.png to
    // pirel_Prt-6-TabBtn.png.
    for (int i = 0; i < 7; ++i)
        entries.append(tab(QStringLiteral("pirel_Prt-%1-TabBtn.png").arg(i), QString::fromLatin1(partPages[i])));
    const char* commonPages[] = {"Arpeggio", "Reverb", "Chorus", "Master EQ", "Master EF", "Ins Sw", "Ctrl Num", "Name"};
    // Likewise, eight captions give pirel_Com-0 to pirel_Com-7.
    for (int i = 0; i < 8; ++i)
        entries.append(tab(QStringLiteral("pirel_Com-%1-TabBtn.png").arg(i), QString::fromLatin1(commonPages[i])));

    // Built directly rather than through a helper because it is a 43 x 210 strip of three 70-pixel
    // rows.
    entries.append({{QStringLiteral("pirel_ChannelHeaders.png"), QSize(43, 210), 3, false},
                    [](QImage& image, const ArtworkInfo&) { drawChannelHeaders(image); }});

    // The painter function is passed as it is, since it already has the single-image signature.
    entries.append(single(QStringLiteral("pirel_ChannelStrip.png"), 43, 501, false, drawChannelStrip));
    entries.append(single(QStringLiteral("pirel_MasterStrip.png"), 91, 428, false, drawMasterStrip));
    entries.append(single(QStringLiteral("pirel_MainMixerView.png"), 841, 511, false, drawMixerView));
    // Adds the fifteen detail pages, seven part pages followed by eight common pages.
    entries.append(detailPages());
    entries.append(single(QStringLiteral("pirel_PartDetailTab.png"), 616, 40, false,
                          [](QImage& image) { drawTabHeader(image, true); }));
    entries.append(single(QStringLiteral("pirel_CommonDetailTab.png"), 616, 40, false,
                          [](QImage& image) { drawTabHeader(image, false); }));

    // The toolbar's glyphs; the last six only a toolbar this editor never builds shows.
    entries.append({
        glyph("pirel_ToolbarOpen.png", 16, true, Glyph::Open),
        glyph("pirel_ToolbarReceiveMulti.png", 16, true, Glyph::Receive),
        glyph("pirel_ToolbarSave.png", 15, true, Glyph::Save),
        glyph("pirel_ToolbarSetup.png", 16, true, Glyph::Setup),
        glyph("pirel_ToolbarTransmitMulti.png", 16, true, Glyph::Transmit),
        glyph("pirel_ToolbarMixerIcon.png", 16, false, Glyph::Mixer),
        glyph("pirel_ToolbarEdit.png", 16, true, Glyph::Edit),
        glyph("pirel_ToolbarStore.png", 16, true, Glyph::Store),
        glyph("pirel_ToolbarCompare.png", 16, true, Glyph::Compare),
        glyph("pirel_ToolbarMonitor.png", 16, true, Glyph::Monitor),
        glyph("pirel_ToolbarLibrary.png", 16, true, Glyph::Library),
        glyph("pirel_ToolbarImport.png", 16, true, Glyph::Import),
    });

    // The About box's badges and the product icons.
    entries.append({
        single(QStringLiteral("pirel_Qlm.png"), 64, 39, true,
               [](QImage& image) { drawBadge(image, BadgeKind::PlugIn); }),
        single(QStringLiteral("pirel_Qlm2.png"), 64, 39, true,
               [](QImage& image) { drawBadge(image, BadgeKind::PlugInOutline); }),
        single(QStringLiteral("pirel_KVRecall.png"), 64, 37, true,
               [](QImage& image) { drawBadge(image, BadgeKind::Recall); }),
        glyph("pirel_P-V_XPQ_apri__win16-256_icon.png", 16, false, Glyph::Mark),
        single(QStringLiteral("pirel_P-V_XPQ_apri__win32-256_icon.png"), 32, 32, false,
               [](QImage& image) { drawMark(image, true); }),
    });

    // The images the host shows for the plug-in: the mark unlit and lit.
    entries.append(
        single(QStringLiteral("image_off.png"), 64, 64, false, [](QImage& image) { drawMark(image, false); }));
    entries.append(single(QStringLiteral("image_on.png"), 64, 64, false, [](QImage& image) { drawMark(image, true); }));
    return entries;
}

// A function-local static is built on the first call and lives for the rest of the program, so the
// pointers findEntry returns into it stay valid.
const QVector<Entry>& entries()
{
    static const QVector<Entry> all = makeEntries();
    return all;
}

// A linear search in table order; the first entry whose name matches is returned.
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
    // Built once from the entries, keeping their order and copying only the infos.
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
    // Images with alpha start transparent and keep their alpha channel; the others are opaque on
    // the ground colour.
    const QImage::Format format = e->info.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage image(e->info.size, format);
    // The fill happens before drawing, so painters find the ground that ArtworkPainters.h promises
    // them.
    image.fill(e->info.alpha ? QColor(0, 0, 0, 0) : Style::kGround);
    e->draw(image, e->info);
    // Guarantees the chosen format even if the drawer assigned an image of another format to the
    // reference.
    return image.convertToFormat(format);
}

bool savePng(const QImage& image, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces path only on commit; if it is not
    // committed, the target is left untouched.
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else {
        QImageWriter writer(&file, "png");
        // commit is attempted only after a successful write, so a failed write never replaces the
        // old file.
        if (!writer.write(image))
            reason = writer.errorString();
        else if (!file.commit())
            reason = file.errorString();
    }
    // An empty reason means every step succeeded.
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    return false;
}

bool saveEach(const QString& folder, QImage (*render)(const QString&), QString* error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    // Files written before a failure remain on disk.
    for (const ArtworkInfo& info : artworkTable()) {
        const QString path = QDir(folder).filePath(info.name);
        QString reason;
        // render can be any function with this signature, such as renderArtwork.
        if (!savePng(render(info.name), path, &reason)) {
            *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
            return false;
        }
    }
    return true;
}

} // namespace NS_Artwork
