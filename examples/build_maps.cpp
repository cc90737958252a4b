// Builds the instrument's memory image (both memory maps) from a module folder, as the editor does
// at start-up, and prints a short summary of each map.
//
// usage: VORN_MODULE_DIR=<module folder> build_maps
// The module folder holds WQEditor/PIREL-VORN (the repository's data/ folder, for example).
#include <CEditorBlk.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <ParamMapUtilities.h>

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Blocks and parameters of a map: every parameter record of every block, once per repeat of its
// address range (a part-block parameter counts sixteen times).
void printSummary(QTextStream& out, const char* title, CPrmCtrl& map)
{
    const CEditorBlk* blocks = map.GetEditorBlk();
    const int length = 3; // the tone generator's addresses
    int parameters = 0;
    for (int n = 0; n < map.GetBlkCount(); ++n) {
        const BLK* blk = blocks->GetBlkInfo(n);
        for (int p = 0; blk && p < blk->blkPrmSize; ++p) {
            const BLKPRM& prm = blk->prm[p];
            if (prm.rangeIndex < blk->adrsInfoSize) {
                const BLKADRINFO& range = blk->adrsInfo[prm.rangeIndex];
                parameters += CEditorBlk::GetRepeatCount(range.repeatLow, range.repeatHigh, length);
            }
        }
    }
    out << title << ": " << map.GetBlkCount() << " blocks, " << parameters << " parameters, "
        << map.GetLibCateNum() << " voice categories\n";
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The memory image builds the multi map, then the voice map, and links them; a map that
    // cannot be built is reported (without a GUI, in the log).
    CSynthMemory memory(nullptr);
    CPrmCtrl* multi = memory.GetMultiPrmCtrl();
    CPrmCtrl* voice = memory.GetVoicePrmCtrl();
    if (!multi || !voice || voice->GetMultiPrmCtrl() != multi) {
        err << "cannot build the memory maps from " << GetModulePath() << "\n";
        return 1;
    }

    out << "Both memory maps are ready.\n";
    printSummary(out, "Multi map", *multi);
    printSummary(out, "Voice map", *voice);
    return 0;
}
