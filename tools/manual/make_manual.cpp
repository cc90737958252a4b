// Writes the editor's user guide as a PDF: make_manual <output file>. The text lives here, so the
// guide changes with the editor in one reviewed place.

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

namespace {

// The guide as HTML in a raw string literal, so its quotes and line breaks need no escaping; angle
// brackets meant as text are written as HTML entities.
const char kGuide[] = R"(
<h1>PIREL-VORN Tessora Editor</h1>
<p>The editor shows the settings of a PIREL-VORN tone generator in windows and sends every change to
the instrument over MIDI as you make it. It keeps a complete copy of the instrument's memory: the
multi (common settings, effects and the 16 parts) and the voices of the preset and user banks. The
editor runs inside its host program; its windows open in the editor's workspace.</p>

<h2>Connecting the instrument</h2>
<p>Choose <b>Setup &gt; Setup...</b> and pick the MIDI input and output ports the instrument is
connected to, its device number and the interval between bulk messages. The same dialog chooses how
the dials follow the mouse: by turning around the knob, or by dragging up and down. The settings
are kept for the next session.</p>

<h2>Bringing the editor and the instrument together</h2>
<ul>
<li><b>Setup &gt; Receive Multi Bulk</b> (Ctrl+R) reads the multi from the instrument;
<b>Setup &gt; Transmit Multi Bulk</b> (Ctrl+T) sends the editor's multi to it.</li>
<li><b>Setup &gt; Receive Voice Bulk</b> and <b>Setup &gt; Transmit Voice Bulk...</b> do the same for
the user voices.</li>
</ul>
<p>A progress bar shows each transfer; a transfer can be cancelled, and a receive that gets no
answer from the instrument tells you so.</p>

<h2>Editing</h2>
<p>The part mixer shows the 16 parts side by side with a master strip; the common and part windows
show every setting of the multi and of each part. Turn a dial, move a fader or choose from a list:
the instrument follows at once. The voice list of a part picks its voice by bank or by category and
lets you hear it before you keep it. The store dialog keeps the edited voice in a user bank under a
name of your choice. Compare mode lets you hear the stored voice and the edited one in turn.</p>

<h2>Files</h2>
<table cellpadding="3">
<tr><td><b>File &gt; New</b></td><td>Ctrl+N</td><td>starts a new document</td></tr>
<tr><td><b>File &gt; Open...</b></td><td>Ctrl+O</td><td>opens a document (*.c6w, *.b7u)</td></tr>
<tr><td><b>File &gt; Import Voice...</b></td><td>Ctrl+I</td><td>takes voices from a voice file (*.r2y)</td></tr>
<tr><td><b>File &gt; Save</b></td><td>Ctrl+S</td><td>saves the document under its name</td></tr>
<tr><td><b>File &gt; Save As...</b></td><td></td><td>saves it under a new name (*.c6w)</td></tr>
</table>
<p>The toolbar holds Open, Save, Setup, Transmit Multi Bulk (an orange arrow up out of a tray: the
multi goes out to the instrument), Receive Multi Bulk (a cyan arrow down into the tray: the
instrument's multi comes in) and the part mixer, with the name of the current document; an asterisk after the name means unsaved changes. The
host's project also keeps the editor's state, and the windows you had open come back with it.</p>

<h2>Help</h2>
<p><b>Help &gt; Manual...</b> (F1) opens this guide; <b>Help &gt; About...</b> shows the editor's
version.</p>
)";

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // QGuiApplication takes its own options out of argc and argv, so the count checked here is
    // what is left after it.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_manual <output.pdf>\n");
        return 2;
    }
    // The same face on every machine, so the guide does not change with the fonts installed.
    const int face = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // The bold file is registered too, for the headings and bold text; only the regular file's id
    // is needed to find the family name.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    // addApplicationFont returns -1 when the file cannot be loaded; then the generic family Sans
    // is asked for and the system picks the face.
    QFont font(face >= 0 ? QFontDatabase::applicationFontFamilies(face).value(0) : QStringLiteral("Sans"));
    // Ten points is the body size; QTextDocument sizes the headings up from this default.
    font.setPointSize(10);

    // QSaveFile keeps any old file in place until commit, so a failed run never leaves a
    // half-written PDF under that name.
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", argv[1]);
        return 1;
    }
    {
        // The writer lives in this scope so that it is destroyed, and its output reaches the file,
        // before the file is committed below.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("PIREL-VORN Tessora Editor"));
        writer.setCreator(QStringLiteral("make_manual"));
        // A4 portrait with 20 mm margins on each side; the text is laid out inside them.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        QTextDocument guide;
        guide.setDefaultFont(font);
        // The literal holds the source's UTF-8 bytes, so it is decoded as UTF-8.
        guide.setHtml(QString::fromUtf8(kGuide));
        // print() lays the document out on the writer's page size and margins and writes one PDF
        // page for each page of text.
        guide.print(&writer);
    }
    // commit puts the temporary file in place of the output, and fails if any write before it
    // failed.
    if (!file.commit()) {
        std::fprintf(stderr, "make_manual: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
