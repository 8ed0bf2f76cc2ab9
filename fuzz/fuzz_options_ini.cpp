// The options file may be damaged or written by anything; reading it must
// never fail, and whatever it yields must lie within the ranges the options
// dialog accepts.
#include "app/IniFile.h"
#include "app/Options.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIniFile ini;
    ini.loadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TPM_Options o;
    TMainWindowIniSettings w;
    QStringList problems;
    readOptions(ini, o, w, &problems);
    if (o.FUnitMode != umMM && o.FUnitMode != umIN)
        std::abort();
    if (!(o.FPrintCalibration.x >= 50 && o.FPrintCalibration.x <= 150))
        std::abort();
    if (o.FAutoPitchSteps < 1 || w.FDimPrecision < 0 || w.FDimPrecision > 6)
        std::abort();
    if (w.FPallets.size() != size_t(kPalletCount))
        std::abort();
    for (const TDrawPallet& p : w.FPallets) {
        if (!std::isfinite(p.FThickness) || p.FDash == TStrokeDash::Unknown)
            std::abort();
    }
    // What was read writes back and reads again to the same values.
    TIniFile again;
    writeOptions(again, o, w);
    TIniFile reread;
    reread.loadFromBytes(again.toBytes());
    TPM_Options o2;
    TMainWindowIniSettings w2;
    QStringList problems2;
    readOptions(reread, o2, w2, &problems2);
    // Without a font the file names Arial.
    const QString font =
        o.FDefaultFont.trimmed().isEmpty() ? QStringLiteral("Arial") : o.FDefaultFont;
    if (!problems2.isEmpty() || o2.FPrintCalibration != o.FPrintCalibration ||
        o2.FLangID != o.FLangID || o2.FDefaultFont != font || w2.FFontList != w.FFontList)
        std::abort();
    return 0;
}
