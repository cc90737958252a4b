// Reads the MIDI message templates of a model definition file and prints them.
//
// usage: print_midi_templates <definition file>
#include <CMem.h>
#include <CMidiFormat.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Exactly one argument, the definition file. A wrong count exits with 2; a file whose
    // templates cannot be read exits with 1.
    if (args.size() != 2) {
        err << "usage: print_midi_templates <definition file>\n";
        return 2;
    }

    CMidiFormat formats;
    if (!formats.MakeList(args.at(1))) {
        err << "cannot read the MIDI templates of " << args.at(1) << "\n";
        return 1;
    }

    out << "MIDI types: " << formats.GetMidiTypeSize() << "\n";
    for (int n = 0; n < formats.GetMidiTypeSize(); ++n) {
        const MIDI_TYPE type = formats.GetMidiTypeInfo(n);
        // format[0..3] are printed as the change, request, bulk request and bulk dump entries of
        // each MIDI type, with its address length and name.
        out << "  type " << n << ": change " << type.format[0] << ", request " << type.format[1]
            << ", bulk request " << type.format[2] << ", bulk dump " << type.format[3]
            << "; address length " << formats.GetAdrLen(n) << "; " << formats.GetMidiTypeName(n) << "\n";
    }
    out << "Templates: " << formats.GetMidiFrmtSize() << "\n";
    for (int t = 0; t < formats.GetMidiFrmtSize(); ++t) {
        const MIDI_FRMT f = formats.GetMidiFrmtInfo(t);
        // Only the first length bytes of the template go through CMem::GetByteToStr. The positions
        // that follow locate the device, count, address and checksum fields within those bytes.
        out << "  template " << t << ": kind " << f.kind << ", " << f.length << " bytes ["
            << CMem::GetByteToStr(reinterpret_cast<const uint8_t*>(f.bytes.constData()), f.length, true).trimmed()
            << "], device at " << f.devicePos << ", count at " << f.byteCountPos << ", address at " << f.addressPos
            << " (" << f.addressLength << " bytes), checksum from " << f.checksumStart << "\n";
    }
    return 0;
}
