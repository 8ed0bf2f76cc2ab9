/*
 * Maps the options and window settings to and from an INI file. readOptions passes each key
 * through TOptionsReader, which overwrites a field only when its text parses and lies in range,
 * and otherwise leaves the field as it was and adds a "section/key: text" note. writeOptions sets
 * every key into an INI that may already hold the old file, so keys it does not know stay in
 * place. loadOptionsFile and saveOptionsFile add the file-size limit and the atomic write around
 * these two.
 */
#include "app/Options.h"

#include "app/IniFile.h"
#include "base/NumberText.h"
#include "model/ProjectFile.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>

namespace {

// A real options file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxOptionsFileSize = 16 * 1024 * 1024;
// Limits the Font/count key: a value such as 100001 is noted and ignored, so a damaged file cannot
// make the reader look up that many family keys.
constexpr int kMaxFontListCount = 100000;

const QString kGeneral = QStringLiteral("General");

// For example, palletSection(3) gives "LinePallet3".
QString palletSection(int i) {
    return QStringLiteral("LinePallet") + QString::number(i);
}

// Reads typed values; a value that cannot be used leaves the field alone and
// is noted.
class TOptionsReader {
public:
    TOptionsReader(const TIniFile& ini, QStringList* problems) : m_ini(ini), m_problems(problems) {}

    void readBool(const QString& section, const QString& key, bool& field) {
        const auto text = m_ini.value(section, key);
        if (!text)
            return;
        // Integer text comes first, so "2" and "-1" read as true and "0" as false; then "true" or
        // "false" in any letter case. Anything else, such as "yes", is noted.
        if (const auto v = parseInteger(*text))
            field = *v != 0;
        else if (text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            field = true;
        else if (text->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            field = false;
        else
            note(section, key, *text);
    }

    void readInt(const QString& section, const QString& key, int& field, int min, int max) {
        const auto text = m_ini.value(section, key);
        if (!text)
            return;
        const auto v = parseInteger(*text);
        // A value outside the range, such as AutoPitchSteps2=0, is noted and the field keeps its
        // value.
        if (v && *v >= min && *v <= max)
            field = int(*v);
        else
            note(section, key, *text);
    }

    void readFloat(const QString& section, const QString& key, float& field, double min,
                   double max) {
        const auto text = m_ini.value(section, key);
        if (!text)
            return;
        // parseIniFloat also accepts a comma as the decimal point, so "100,5" reads as 100.5.
        const auto v = parseIniFloat(*text);
        if (v && *v >= min && *v <= max)
            field = float(*v);
        else
            note(section, key, *text);
    }

    // Strings are not checked: a key that is present always overwrites the field, even with an
    // empty value.
    void readString(const QString& section, const QString& key, QString& field) {
        if (const auto text = m_ini.value(section, key))
            field = *text;
    }

    void readColor(const QString& section, const QString& key, TAlphaColor& field) {
        const auto text = m_ini.value(section, key);
        if (!text)
            return;
        // Written as a non-negative 64-bit integer; a signed 32-bit form is read too.
        const auto v = parseInteger(*text);
        // The range covers both the signed and the unsigned 32-bit forms; -1 converts to
        // 0xFFFFFFFF by modular conversion to uint32_t.
        if (v && *v >= -2147483648LL && *v <= 0xFFFFFFFFLL)
            field = TAlphaColor(std::uint32_t(*v));
        else
            note(section, key, *text);
    }

    void readDash(const QString& section, const QString& key, TStrokeDash& field) {
        const auto text = m_ini.value(section, key);
        if (!text)
            return;
        const TStrokeDash d = textToDash(text->trimmed());
        if (d != TStrokeDash::Unknown)
            field = d;
        else
            note(section, key, *text);
    }

    void note(const QString& section, const QString& key, const QString& text) {
        // problems may be null, and then the notes are dropped.
        if (m_problems)
            m_problems->append(section + QLatin1Char('/') + key + QStringLiteral(": ") + text);
    }

private:
    const TIniFile& m_ini;
    QStringList* m_problems;
};

QString boolText(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString iniFloatText(float value) {
    // A non-finite value is written as 0, so the file never holds text such as "inf" that
    // readFloat would reject.
    if (!std::isfinite(value))
        value = 0.0f;
    // -0.0f compares equal to 0.0f, so this assignment turns negative zero into positive zero.
    if (value == 0.0f)
        value = 0.0f; // no "-0"
    char buf[64];
    // std::to_chars with no format gives the shortest text that reads back to the same float, such
    // as "0.1", and always uses "." whatever the locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

std::optional<double> parseIniFloat(const QString& text) {
    QString t = text;
    // Every comma becomes a point before parsing, so "1,5" and "1.5" give the same number.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return parseDecimal(t);
}

void readOptions(const TIniFile& ini, TPM_Options& o, TMainWindowIniSettings& w,
                 QStringList* problems) {
    TOptionsReader r(ini, problems);
    r.readBool(QStringLiteral("AutoSave"), QStringLiteral("UseAutoSave"), o.FUseAutoSave);
    r.readBool(QStringLiteral("AutoPricking"), QStringLiteral("IsFixedPitchDefault"),
               o.FIsFixedPitchDefault);
    r.readBool(QStringLiteral("AutoPitch"), QStringLiteral("ForceFitLastPrick"),
               o.FForceFitLastPrick);
    // The ranges are those of the options dialog's boxes.
    r.readFloat(QStringLiteral("AutoPitch"), QStringLiteral("AutoPitchPrecision2"),
                o.FAutoPitchPrecision, 0.001, 0.1);
    // Each of these ranges bounds the value before it reaches the field; an out-of-range value
    // leaves the field as it was.
    r.readFloat(QStringLiteral("AutoPitch"), QStringLiteral("AutoPitchStopGap"),
                o.FAutoPitchStopGap, 0.01, 1.0);
    r.readInt(QStringLiteral("AutoPitch"), QStringLiteral("AutoPitchSteps2"), o.FAutoPitchSteps, 1,
              100000);
    r.readBool(QStringLiteral("Edit"), QStringLiteral("IncrementalSelectionMode"),
               o.FIncrementalSelectionMode);
    r.readBool(QStringLiteral("Edit"), QStringLiteral("MentoriWithoutCtrl"), o.FMentoriWithoutCtrl);
    r.readFloat(QStringLiteral("SVG"), QStringLiteral("DotRadius"), o.FSVGDotRadius, 0.001, 1000.0);
    r.readFloat(QStringLiteral("Print"), QStringLiteral("CalibrationX"), o.FPrintCalibration.x,
                50.0, 150.0);
    r.readFloat(QStringLiteral("Print"), QStringLiteral("CalibrationY"), o.FPrintCalibration.y,
                50.0, 150.0);
    r.readFloat(QStringLiteral("BoxStitch"), QStringLiteral("Distance"), o.FBoxStitchDistance, 0.1,
                1000.0);
    r.readString(QStringLiteral("Version"), QStringLiteral("AppVersion"), o.FLastVersion);
    r.readInt(QStringLiteral("Dimension"), QStringLiteral("LineType"), w.FDimLineType, 0,
              kPalletCount - 1);
    r.readFloat(QStringLiteral("Dimension"), QStringLiteral("Gap"), w.FDimGapMm, 0.0, 10000.0);
    r.readFloat(QStringLiteral("Dimension"), QStringLiteral("FontSize"), w.FDimFontSize, 0.5,
                200.0);
    r.readInt(QStringLiteral("Dimension"), QStringLiteral("Precision"), w.FDimPrecision, 0, 6);
    r.readString(QStringLiteral("Text"), QStringLiteral("FontFace"), o.FDefaultFont);
    r.readFloat(QStringLiteral("Text"), QStringLiteral("FontSize"), w.FTextFontSize, 1.0, 10000.0);
    r.readBool(QStringLiteral("SVG"), QStringLiteral("AsDots"), o.FSVG_as_dots);
    r.readBool(QStringLiteral("SVG"), QStringLiteral("WithTemplates"), o.FSVG_with_templates);
    r.readBool(QStringLiteral("SVG"), QStringLiteral("WithTextShapes"), o.FSVG_with_text_shapes);
    r.readBool(QStringLiteral("DXF"), QStringLiteral("InvertYOnDXFExport"), o.FDXFExportInvertY);
    r.readBool(QStringLiteral("DXF"), QStringLiteral("UseR14"), o.FUseDXFR14);
    // Stitch / ShowStitchPattern is written but not read: the simulator starts hidden.
    r.readBool(QStringLiteral("ZoomScroll"), QStringLiteral("ReverseMouseWheelZoomDirection"),
               o.FReverseMouseWheelZoomDirection);
    // The keys of one section need not be read together; lookup goes by section and key name, not
    // by position in the file.
    r.readBool(QStringLiteral("ZoomScroll"), QStringLiteral("ReverseCursorKeyGridAreaMove"),
               o.FReverseCursorKeyGridAreaMove);
    r.readBool(QStringLiteral("Print"), QStringLiteral("PrintInColor"), o.FPrintInColor);
    r.readBool(QStringLiteral("Print"), QStringLiteral("PrintRulerInside"), o.FPrintRulerInside);
    r.readFloat(QStringLiteral("Stitch"), QStringLiteral("ThreadThickness"), o.FStitchThickness,
                1.0, 5.0);
    r.readFloat(QStringLiteral("Notch"), QStringLiteral("NotchDepth"), o.FNotchDepth, 0.5, 10000.0);
    r.readFloat(QStringLiteral("Notch"), QStringLiteral("NotchAngle"), o.FNotchAngle, 5.0, 120.0);

    // The loop below indexes kPalletCount entries, so a vector of any other size is first replaced
    // by the default pallets.
    if (w.FPallets.size() != size_t(kPalletCount))
        w.FPallets = createDefaultPallets();
    for (int i = 0; i < kPalletCount; ++i) {
        TDrawPallet& p = w.FPallets[size_t(i)];
        const QString s = palletSection(i);
        r.readFloat(s, QStringLiteral("Thickness"), p.FThickness, 0.5, 5.0);
        r.readColor(s, QStringLiteral("Color"), p.FColor_BlackMode);
        r.readColor(s, QStringLiteral("ColorW"), p.FColor_WhiteMode);
        r.readDash(s, QStringLiteral("Dash"), p.FDash);
        r.readBool(s, QStringLiteral("NotForPrint"), p.FIgnoreInPrinting);
    }

    // The default is true, so a file without Font/RequireReset leads to a rebuilt font list;
    // writeOptions always writes it as 0.
    bool requireReset = true;
    r.readBool(QStringLiteral("Font"), QStringLiteral("RequireReset"), requireReset);
    if (requireReset) {
        w.FRebuildFontList = true;
    } else {
        // -1 marks a missing or rejected count; then the existing list is kept and is rebuilt only
        // when it is empty.
        int count = -1;
        r.readInt(QStringLiteral("Font"), QStringLiteral("count"), count, 0, kMaxFontListCount);
        if (count >= 0) {
            QStringList fonts;
            for (int i = 0; i < count; ++i) {
                QString family;
                r.readString(QStringLiteral("Font"), QStringLiteral("family") + QString::number(i),
                             family);
                // Blank families are skipped, so the list can be shorter than count: count=3 with
                // family1 blank gives two fonts.
                if (!family.trimmed().isEmpty())
                    fonts << family;
            }
            w.FFontList = fonts;
            // A list that ends up empty triggers a rebuild instead of leaving the font box without
            // entries.
            w.FRebuildFontList = fonts.isEmpty();
        } else {
            w.FRebuildFontList = w.FFontList.isEmpty();
        }
    }

    r.readString(kGeneral, QStringLiteral("LangID"), o.FLangID);
    r.readBool(kGeneral, QStringLiteral("PinSidebar"), o.FPinSideBar);
    r.readBool(QStringLiteral("Demo"), QStringLiteral("LoadAtStartup"),
               o.FLoadDemoProjectAtStartup);
    int unit = int(o.FUnitMode);
    r.readInt(kGeneral, QStringLiteral("Unit"), unit, int(umMM), int(umIN));
    // The unit goes through SetUnitMode rather than being assigned to the field directly, and only
    // after the range check.
    o.SetUnitMode(TUnitMode(unit));
    r.readBool(kGeneral, QStringLiteral("NewSet"), o.FNewPrickingIronsAdded);
    r.readString(kGeneral, QStringLiteral("UpdateURL"), o.FUpdateURL);
}

void writeOptions(TIniFile& ini, const TPM_Options& o, const TMainWindowIniSettings& w) {
    // Sections and keys are plain ASCII names.
    auto put = [&](const char* s, const QString& k, const QString& v) {
        ini.setValue(QString::fromLatin1(s), k, v);
    };
    auto setBool = [&](const char* s, const char* k, bool v) {
        put(s, QString::fromLatin1(k), boolText(v));
    };
    auto setFloat = [&](const char* s, const char* k, float v) {
        put(s, QString::fromLatin1(k), iniFloatText(v));
    };
    auto setInt = [&](const char* s, const char* k, long long v) {
        put(s, QString::fromLatin1(k), QString::number(v));
    };
    auto setText = [&](const char* s, const char* k, const QString& v) {
        put(s, QString::fromLatin1(k), v);
    };
    // The version written is always the running program's, not the FLastVersion that was read.
    setText("Version", "AppVersion", QString::fromLatin1(kPelmoraVersionText));
    setBool("AutoSave", "UseAutoSave", o.FUseAutoSave);
    setBool("AutoPricking", "IsFixedPitchDefault", o.FIsFixedPitchDefault);
    setBool("AutoPitch", "ForceFitLastPrick", o.FForceFitLastPrick);
    setFloat("AutoPitch", "AutoPitchPrecision2", o.FAutoPitchPrecision);
    setFloat("AutoPitch", "AutoPitchStopGap", o.FAutoPitchStopGap);
    setInt("AutoPitch", "AutoPitchSteps2", o.FAutoPitchSteps);
    setBool("Edit", "IncrementalSelectionMode", o.FIncrementalSelectionMode);
    setBool("Edit", "MentoriWithoutCtrl", o.FMentoriWithoutCtrl);
    setFloat("SVG", "DotRadius", o.FSVGDotRadius);
    setFloat("Print", "CalibrationX", o.FPrintCalibration.x);
    setFloat("Print", "CalibrationY", o.FPrintCalibration.y);
    setFloat("BoxStitch", "Distance", o.FBoxStitchDistance);
    setInt("Dimension", "LineType", w.FDimLineType);
    setFloat("Dimension", "Gap", w.FDimGapMm);
    setFloat("Dimension", "FontSize", w.FDimFontSize);
    setInt("Dimension", "Precision", w.FDimPrecision);
    // The font box always has a selection in the running program; without a
    // window the default font stands in for it.
    QString font = w.FSelectedFont;
    if (font.trimmed().isEmpty())
        font = o.FDefaultFont;
    // The chain is the selected font, then the default font, then "Arial", so FontFace is never
    // written empty.
    if (font.trimmed().isEmpty())
        font = QStringLiteral("Arial");
    setText("Text", "FontFace", font);
    setFloat("Text", "FontSize", w.FTextFontSize);
    setBool("SVG", "AsDots", o.FSVG_as_dots);
    setBool("SVG", "WithTemplates", o.FSVG_with_templates);
    setBool("SVG", "WithTextShapes", o.FSVG_with_text_shapes);
    setBool("DXF", "InvertYOnDXFExport", o.FDXFExportInvertY);
    setBool("DXF", "UseR14", o.FUseDXFR14);
    setBool("Stitch", "ShowStitchPattern", o.FShowStitchPattern);
    setFloat("Stitch", "ThreadThickness", o.FStitchThickness);
    setBool("ZoomScroll", "ReverseMouseWheelZoomDirection", o.FReverseMouseWheelZoomDirection);
    setBool("ZoomScroll", "ReverseCursorKeyGridAreaMove", o.FReverseCursorKeyGridAreaMove);
    setBool("Print", "PrintInColor", o.FPrintInColor);
    setBool("Print", "PrintRulerInside", o.FPrintRulerInside);
    setFloat("Notch", "NotchDepth", o.FNotchDepth);
    setFloat("Notch", "NotchAngle", o.FNotchAngle);
    // The loop is bounded by both kPalletCount and the vector's size, so a short vector writes
    // fewer pallet sections and never indexes past its end.
    for (int i = 0; i < kPalletCount && i < int(w.FPallets.size()); ++i) {
        const TDrawPallet& p = w.FPallets[size_t(i)];
        const QString s = palletSection(i);
        ini.setValue(s, QStringLiteral("Thickness"), iniFloatText(p.FThickness));
        // Colours are written as unsigned numbers, which lie inside the range readColor accepts.
        ini.setValue(s, QStringLiteral("Color"), QString::number(qulonglong(p.FColor_BlackMode)));
        ini.setValue(s, QStringLiteral("ColorW"), QString::number(qulonglong(p.FColor_WhiteMode)));
        // An Unknown dash is written as Solid, because readDash would note and reject Unknown on
        // reading back.
        ini.setValue(s, QStringLiteral("Dash"),
                     dashToText(p.FDash == TStrokeDash::Unknown ? TStrokeDash::Solid : p.FDash));
        ini.setValue(s, QStringLiteral("NotForPrint"), boolText(p.FIgnoreInPrinting));
    }
    // RequireReset=0 together with count tells the reader to use the stored list instead of
    // rebuilding it.
    setBool("Font", "RequireReset", false);
    // Family keys beyond the new count from an earlier, longer list stay in the file, but the
    // reader stops at count and never reads them.
    setInt("Font", "count", w.FFontList.size());
    for (int i = 0; i < w.FFontList.size(); ++i)
        put("Font", QStringLiteral("family") + QString::number(i), w.FFontList[i]);
    setText("General", "LangID", o.FLangID);
    setBool("General", "PinSidebar", o.FPinSideBar);
    setBool("Demo", "LoadAtStartup", o.FLoadDemoProjectAtStartup);
    // 1 is written for inches and 0 for every other unit.
    setInt("General", "Unit", o.FUnitMode == umIN ? 1 : 0);
    setBool("General", "NewSet", o.FNewPrickingIronsAdded);
    setText("General", "UpdateURL", o.FUpdateURL);
}

namespace {

// The file's bytes, or nothing (with a note) when it cannot be used.
std::optional<QByteArray> readOptionsBytes(const QString& fileName, QStringList* problems) {
    QFile f(fileName);
    // The size is checked before opening so that an oversized file is never read.
    if (QFileInfo(fileName).size() > kMaxOptionsFileSize) {
        if (problems)
            problems->append(fileName + QStringLiteral(": too large for an options file"));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (problems)
            problems->append(fileName + QStringLiteral(": ") + f.errorString());
        return std::nullopt;
    }
    // The read is capped as well, so a file that grew after the size check still gives at most the
    // limit.
    return f.read(kMaxOptionsFileSize);
}

} // namespace

TOptionsLoadResult loadOptionsFile(const QString& fileName, TPM_Options& options,
                                   TMainWindowIniSettings& window) {
    TOptionsLoadResult result;
    // For a missing file, fileFound stays false, there are no problems and the options are
    // untouched.
    if (!QFileInfo::exists(fileName))
        return result;
    result.fileFound = true;
    const auto bytes = readOptionsBytes(fileName, &result.problems);
    if (!bytes)
        return result;
    TIniFile ini;
    ini.loadFromBytes(*bytes);
    readOptions(ini, options, window, &result.problems);
    return result;
}

void saveOptionsFile(const QString& fileName, const TPM_Options& options,
                     const TMainWindowIniSettings& window) {
    TIniFile ini;
    // The existing file is loaded first so that its unknown sections and keys survive; a file that
    // cannot be read is ignored and the options are written from scratch.
    if (QFileInfo::exists(fileName)) {
        if (const auto bytes = readOptionsBytes(fileName, nullptr))
            ini.loadFromBytes(*bytes);
    }
    writeOptions(ini, options, window);
    writeFileAtomically(fileName, ini.toBytes());
}
