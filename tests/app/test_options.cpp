/*
 * Checks the option record's defaults and unit switch, the ini number format, and the save and
 * load of the options file together with the main window's settings. Loading must tolerate bad
 * entries and garbage: it keeps defaults, reports problems and never rewrites the file. It also
 * checks the ini reader's quoting and case rules and where the data folder lies.
 */
#include "TestSupport.h"
#include "app/AppPaths.h"
#include "app/IniFile.h"
#include "app/Options.h"
#include "base/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Each test gets its own temporary folder; the options file in it exists only once a test writes
// it.
class OptionsFile : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("pm_options.ini")); }
    void writeText(const char* text) { ASSERT_TRUE(writeFile(path(), QByteArray(text))); }
    // Loads the file into fresh defaults.
    TOptionsLoadResult load() {
        // Both records are reset before loading, so after load() any value that differs from its
        // default came from the file.
        options = TPM_Options();
        window = TMainWindowIniSettings();
        return loadOptionsFile(path(), options, window);
    }
    QTemporaryDir m_dir;
    TPM_Options options;
    TMainWindowIniSettings window;
};

// Every saved field of the record, set away from its default.
TPM_Options changedOptions() {
    TPM_Options o;
    o.FIsFixedPitchDefault = true;
    o.FUseAutoSave = true;
    o.FForceFitLastPrick = false;
    o.FIncrementalSelectionMode = true;
    o.FMentoriWithoutCtrl = false;
    o.FSVGDotRadius = 0.75f;
    o.FPrintCalibration = TPointF(99.5f, 101.25f);
    o.FBoxStitchDistance = 42.5f;
    o.FSVG_with_templates = true;
    o.FSVG_with_text_shapes = true;
    o.FSVG_as_dots = false;
    o.FLangID = QStringLiteral("de");
    o.FAutoPitchStopGap = 0.25f;
    o.FAutoPitchSteps = 77;
    o.FAutoPitchPrecision = 0.005f;
    o.FStitchThickness = 4.5f;
    o.FReverseMouseWheelZoomDirection = true;
    o.FReverseCursorKeyGridAreaMove = false;
    o.FDXFExportInvertY = false;
    o.FLoadDemoProjectAtStartup = false;
    o.FPinSideBar = false;
    o.FDefaultFont = QStringLiteral("DejaVu Sans");
    o.FPrintInColor = true;
    o.FNotchAngle = 60.0f;
    o.FNotchDepth = 3.5f;
    o.FUseDXFR14 = false;
    o.FPrintRulerInside = true;
    // SetUnitMode is called instead of assigning FUnitMode so the length format settings follow
    // the inch unit as well.
    o.SetUnitMode(umIN);
    o.FNewPrickingIronsAdded = true;
    return o;
}

// Window settings changed away from their defaults, including two of the line pallets, for the
// round-trip and key tests.
TMainWindowIniSettings changedWindow() {
    TMainWindowIniSettings w;
    w.FDimLineType = 12;
    w.FDimGapMm = 1.25f;
    w.FDimFontSize = 3.5f;
    w.FDimPrecision = 3;
    w.FSelectedFont = QStringLiteral("DejaVu Sans");
    w.FTextFontSize = 12.5f;
    w.FPallets[5].FThickness = 2.5f;
    // The colour is written as its unsigned decimal value: 0xFF123456 becomes 4279383126 and
    // 0x80ABCDEF becomes 2158743023, as the key table expects.
    w.FPallets[5].FColor_BlackMode = 0xFF123456u;
    w.FPallets[5].FColor_WhiteMode = 0x80ABCDEFu;
    w.FPallets[5].FDash = TStrokeDash::DashDotDot;
    w.FPallets[5].FIgnoreInPrinting = true;
    w.FPallets[39].FDash = TStrokeDash::Dot;
    // One name holds a comma and one a non-ASCII letter, so the font list must survive the ini
    // quoting and encoding.
    w.FFontList = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Serif, Bold"),
                   QStringLiteral("Ümlaut Font")};
    w.FRebuildFontList = false;
    return w;
}

// Compares only fields the options file stores; FLengthFormatSettings is checked through
// LargeTickInterval, which shows the unit's length settings were refilled on load.
void expectSameSavedFields(const TPM_Options& a, const TPM_Options& b) {
    EXPECT_EQ(a.FIsFixedPitchDefault, b.FIsFixedPitchDefault);
    EXPECT_EQ(a.FUseAutoSave, b.FUseAutoSave);
    EXPECT_EQ(a.FForceFitLastPrick, b.FForceFitLastPrick);
    EXPECT_EQ(a.FIncrementalSelectionMode, b.FIncrementalSelectionMode);
    EXPECT_EQ(a.FMentoriWithoutCtrl, b.FMentoriWithoutCtrl);
    EXPECT_EQ(a.FSVGDotRadius, b.FSVGDotRadius);
    EXPECT_EQ(a.FPrintCalibration, b.FPrintCalibration);
    EXPECT_EQ(a.FBoxStitchDistance, b.FBoxStitchDistance);
    EXPECT_EQ(a.FSVG_with_templates, b.FSVG_with_templates);
    EXPECT_EQ(a.FSVG_with_text_shapes, b.FSVG_with_text_shapes);
    EXPECT_EQ(a.FSVG_as_dots, b.FSVG_as_dots);
    EXPECT_EQ(a.FLangID, b.FLangID);
    EXPECT_EQ(a.FAutoPitchStopGap, b.FAutoPitchStopGap);
    EXPECT_EQ(a.FAutoPitchSteps, b.FAutoPitchSteps);
    EXPECT_EQ(a.FAutoPitchPrecision, b.FAutoPitchPrecision);
    EXPECT_EQ(a.FStitchThickness, b.FStitchThickness);
    EXPECT_EQ(a.FReverseMouseWheelZoomDirection, b.FReverseMouseWheelZoomDirection);
    EXPECT_EQ(a.FReverseCursorKeyGridAreaMove, b.FReverseCursorKeyGridAreaMove);
    EXPECT_EQ(a.FDXFExportInvertY, b.FDXFExportInvertY);
    EXPECT_EQ(a.FLoadDemoProjectAtStartup, b.FLoadDemoProjectAtStartup);
    EXPECT_EQ(a.FPinSideBar, b.FPinSideBar);
    EXPECT_EQ(a.FDefaultFont, b.FDefaultFont);
    EXPECT_EQ(a.FPrintInColor, b.FPrintInColor);
    EXPECT_EQ(a.FNotchAngle, b.FNotchAngle);
    EXPECT_EQ(a.FNotchDepth, b.FNotchDepth);
    EXPECT_EQ(a.FUseDXFR14, b.FUseDXFR14);
    EXPECT_EQ(a.FPrintRulerInside, b.FPrintRulerInside);
    EXPECT_EQ(a.FUnitMode, b.FUnitMode);
    EXPECT_EQ(a.FLengthFormatSettings.LargeTickInterval, b.FLengthFormatSettings.LargeTickInterval);
    EXPECT_EQ(a.FNewPrickingIronsAdded, b.FNewPrickingIronsAdded);
}

// The sizes are asserted first so that indexing b stays in range.
void expectSamePallets(const TPalletList& a, const TPalletList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].FThickness, b[i].FThickness) << i;
        EXPECT_EQ(a[i].FColor_BlackMode, b[i].FColor_BlackMode) << i;
        EXPECT_EQ(a[i].FColor_WhiteMode, b[i].FColor_WhiteMode) << i;
        EXPECT_EQ(a[i].FDash, b[i].FDash) << i;
        EXPECT_EQ(a[i].FIgnoreInPrinting, b[i].FIgnoreInPrinting) << i;
    }
}

// A fresh record uses millimetres with 10 and 5 tick intervals, and an empty language id.
TEST(Options, DefaultsGiveMillimetreDisplay) {
    const TPM_Options o;
    EXPECT_EQ(o.FUnitMode, umMM);
    EXPECT_EQ(o.FLengthFormatSettings.UnitMode, umMM);
    EXPECT_EQ(o.FLengthFormatSettings.LargeTickInterval, 10);
    EXPECT_EQ(o.FLengthFormatSettings.SmallTickInterval, 5);
    EXPECT_EQ(o.FLengthFormatSettings.MmDecimalDigits, 2);
    EXPECT_EQ(o.FAutoPitchSteps, 50);
    EXPECT_EQ(o.FPrintCalibration, TPointF(100, 100));
    EXPECT_EQ(o.FStitchColor, 0xFFFFFFFFu);
    EXPECT_EQ(o.FWhiteBGColor, 0xFFF8F8F8u);
    EXPECT_TRUE(o.FLangID.isEmpty());
}

// SetUnitMode replaces the whole length format: the 5 decimal digits set before return to 2, and
// inches use tick intervals of 8 and 4.
TEST(Options, SetUnitModeRefillsTheLengthSettings) {
    TPM_Options o;
    o.FLengthFormatSettings.MmDecimalDigits = 5;
    o.SetUnitMode(umIN);
    EXPECT_EQ(o.FLengthFormatSettings.UnitMode, umIN);
    EXPECT_EQ(o.FLengthFormatSettings.LargeTickInterval, 8);
    EXPECT_EQ(o.FLengthFormatSettings.SmallTickInterval, 4);
    EXPECT_EQ(o.FLengthFormatSettings.MmDecimalDigits, 2);
}

// Floats are written in their shortest form with a point, and -0 is written as 0. A single comma
// is read as the decimal separator, but a thousands separator as in 1,000.5 is rejected. The loop
// checks that writing and reading back gives the identical float, including very small and very
// large values.
TEST(Options, IniFloatsAreShortWithAPointAndReadCommas) {
    EXPECT_EQ(iniFloatText(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(iniFloatText(100.0f), QStringLiteral("100"));
    EXPECT_EQ(iniFloatText(-0.0f), QStringLiteral("0"));
    EXPECT_EQ(parseIniFloat(QStringLiteral("100,5")), 100.5);
    EXPECT_EQ(parseIniFloat(QStringLiteral("100.5")), 100.5);
    EXPECT_FALSE(parseIniFloat(QStringLiteral("1,000.5")));
    for (float v : {0.001f, 0.1f, 1.0f / 3.0f, 123.456f, 1e-7f, 3.4e38f})
        EXPECT_EQ(float(*parseIniFloat(iniFloatText(v))), v) << v;
}

// A missing file is not an error: fileFound is false, no file is created and every value keeps its
// default, including the request to rebuild the font list.
TEST_F(OptionsFile, NoFileKeepsTheDefaultsAndWritesNothing) {
    EXPECT_FALSE(load().fileFound);
    EXPECT_FALSE(QFileInfo::exists(path()));
    expectSameSavedFields(options, TPM_Options());
    EXPECT_TRUE(window.FRebuildFontList);
}

// Saves both changed records and loads them into fresh ones; the load must report no problems.
TEST_F(OptionsFile, RoundTripKeepsEverySavedValue) {
    const TPM_Options saved = changedOptions();
    const TMainWindowIniSettings savedWindow = changedWindow();
    saveOptionsFile(path(), saved, savedWindow);

    TPM_Options loaded;
    TMainWindowIniSettings window;
    const TOptionsLoadResult r = loadOptionsFile(path(), loaded, window);
    EXPECT_TRUE(r.fileFound);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
    expectSameSavedFields(loaded, saved);
    // changedOptions does not set FLastVersion; the value comes from the AppVersion entry the
    // saver writes under [Version].
    EXPECT_EQ(loaded.FLastVersion, QStringLiteral("3.0.0"));
    EXPECT_EQ(window.FDimLineType, savedWindow.FDimLineType);
    EXPECT_EQ(window.FDimGapMm, savedWindow.FDimGapMm);
    EXPECT_EQ(window.FDimFontSize, savedWindow.FDimFontSize);
    EXPECT_EQ(window.FDimPrecision, savedWindow.FDimPrecision);
    EXPECT_EQ(window.FTextFontSize, savedWindow.FTextFontSize);
    EXPECT_EQ(window.FFontList, savedWindow.FFontList);
    EXPECT_FALSE(window.FRebuildFontList);
    expectSamePallets(window.FPallets, savedWindow.FPallets);
}

// Reads the saved file with the plain ini reader to pin the section and key names, which differ
// from the field names, for example AutoPitchSteps2 for FAutoPitchSteps.
TEST_F(OptionsFile, FileHoldsTheExpectedSectionsAndKeys) {
    TPM_Options o = changedOptions();
    // FShowStitchPattern is set here because changedOptions leaves it unchanged.
    o.FShowStitchPattern = true;
    saveOptionsFile(path(), o, changedWindow());
    TIniFile ini;
    ini.loadFromBytes(readFile(path()));
    struct Entry {
        const char* section;
        const char* key;
        const char* value;
    };
    // Booleans are written as 1 or 0, and Unit 1 stands for inches. Font entries are numbered from
    // 0, so family1 is the second name. Only pallets 5 and 39 are listed because only they were
    // changed.
    const Entry expected[] = {
        {"Version", "AppVersion", "3.0.0"},
        {"AutoSave", "UseAutoSave", "1"},
        {"AutoPricking", "IsFixedPitchDefault", "1"},
        {"AutoPitch", "ForceFitLastPrick", "0"},
        {"AutoPitch", "AutoPitchPrecision2", "0.005"},
        {"AutoPitch", "AutoPitchStopGap", "0.25"},
        {"AutoPitch", "AutoPitchSteps2", "77"},
        {"Edit", "IncrementalSelectionMode", "1"},
        {"Edit", "MentoriWithoutCtrl", "0"},
        {"SVG", "DotRadius", "0.75"},
        {"Print", "CalibrationX", "99.5"},
        {"Print", "CalibrationY", "101.25"},
        {"BoxStitch", "Distance", "42.5"},
        {"Dimension", "LineType", "12"},
        {"Dimension", "Gap", "1.25"},
        {"Dimension", "FontSize", "3.5"},
        {"Dimension", "Precision", "3"},
        {"Text", "FontFace", "DejaVu Sans"},
        {"Text", "FontSize", "12.5"},
        {"SVG", "AsDots", "0"},
        {"SVG", "WithTemplates", "1"},
        {"SVG", "WithTextShapes", "1"},
        {"DXF", "InvertYOnDXFExport", "0"},
        {"DXF", "UseR14", "0"},
        {"Stitch", "ShowStitchPattern", "1"},
        {"Stitch", "ThreadThickness", "4.5"},
        {"ZoomScroll", "ReverseMouseWheelZoomDirection", "1"},
        {"ZoomScroll", "ReverseCursorKeyGridAreaMove", "0"},
        {"Print", "PrintInColor", "1"},
        {"Print", "PrintRulerInside", "1"},
        {"Notch", "NotchDepth", "3.5"},
        {"Notch", "NotchAngle", "60"},
        {"LinePallet5", "Thickness", "2.5"},
        {"LinePallet5", "Color", "4279383126"},
        {"LinePallet5", "ColorW", "2158743023"},
        {"LinePallet5", "Dash", "DashDotDot"},
        {"LinePallet5", "NotForPrint", "1"},
        {"LinePallet39", "Dash", "Dot"},
        {"Font", "RequireReset", "0"},
        {"Font", "count", "3"},
        {"Font", "family1", "Noto Serif, Bold"},
        {"General", "LangID", "de"},
        {"General", "PinSidebar", "0"},
        {"Demo", "LoadAtStartup", "0"},
        {"General", "Unit", "1"},
        {"General", "NewSet", "1"},
    };
    // The section and key go into the failure message so a wrong entry can be found in the table.
    for (const Entry& e : expected) {
        EXPECT_EQ(ini.value(QString::fromLatin1(e.section), QString::fromLatin1(e.key)),
                  QString::fromUtf8(e.value))
            << e.section << "/" << e.key;
    }
    // The [General] section is written as such, not escaped.
    EXPECT_TRUE(readFile(path()).contains("[General]\n"));
}

// With both records at their defaults, the text font face written is Arial.
TEST_F(OptionsFile, NoSelectedFontWritesTheDefaultFontOrArial) {
    TPM_Options o;
    TMainWindowIniSettings w;
    saveOptionsFile(path(), o, w);
    TIniFile ini;
    ini.loadFromBytes(readFile(path()));
    EXPECT_EQ(ini.value(QStringLiteral("Text"), QStringLiteral("FontFace")),
              QStringLiteral("Arial"));
}

// The comma is read as a decimal point: 100,5 gives 100.5, and CalibrationY, which is absent,
// keeps its default of 100.
TEST_F(OptionsFile, CommaDecimalIsRead) {
    writeText("[Print]\nCalibrationX=100,5\n");
    EXPECT_TRUE(load().problems.isEmpty());
    EXPECT_EQ(options.FPrintCalibration.x, 100.5f);
    EXPECT_EQ(options.FPrintCalibration.y, 100.0f);
}

// A loaded unit goes through the unit switch as well, so the inch tick interval of 8 follows.
TEST_F(OptionsFile, SavedInchUnitIsAppliedOnLoad) {
    writeText("[General]\nUnit=1\n");
    load();
    EXPECT_EQ(options.FUnitMode, umIN);
    EXPECT_EQ(options.FLengthFormatSettings.LargeTickInterval, 8);
}

// Section and key names match in any case, blanks around '=' are dropped, and lines starting with
// ';' are skipped.
TEST_F(OptionsFile, KeysAndSectionsAreMatchedWithoutRegardToCase) {
    writeText("; a comment\n[autopitch]\nautopitchsteps2 = 12\n[GENERAL]\nLANGID=ja\n");
    load();
    EXPECT_EQ(options.FAutoPitchSteps, 12);
    EXPECT_EQ(options.FLangID, QStringLiteral("ja"));
}

struct BadEntry {
    const char* section;
    const char* key;
    const char* value;
};

// Runs the same check once per bad entry in the table below.
class BadOptionsEntry : public OptionsFile, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadOptionsEntry, KeepsTheDefaultAndLeavesTheFileAlone) {
    const BadEntry& e = GetParam();
    // The good AutoPitchSteps2 entry follows the bad one in a later section, so the test also
    // shows that reading goes on after a rejected value.
    const QByteArray text = QByteArray("[") + e.section + "]\n" + e.key + "=" + e.value +
                            "\n[AutoPitch]\nAutoPitchSteps2=12\n";
    ASSERT_TRUE(writeFile(path(), text));
    // Each bad entry gives exactly one problem.
    EXPECT_EQ(load().problems.size(), 1) << e.section << "/" << e.key;
    // The bad value changed nothing; the good value after it was still read.
    TPM_Options expected;
    expected.FAutoPitchSteps = 12;
    expectSameSavedFields(options, expected);
    expectSamePallets(window.FPallets, createDefaultPallets());
    EXPECT_EQ(window.FDimLineType, TMainWindowIniSettings().FDimLineType);
    EXPECT_EQ(window.FDimPrecision, TMainWindowIniSettings().FDimPrecision);
    // Loading never writes back, so the user's file is byte for byte what was written.
    EXPECT_EQ(readFile(path()), text);
}

// The rows cover text that is no number, out-of-range values, nan and inf, an unknown unit number
// and name, a non-boolean flag, an unknown dash name, a colour above the 32-bit maximum of
// 4294967295 and a fractional precision.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptionsEntry,
    ::testing::Values(
        BadEntry{"Print", "CalibrationX", "abc"}, BadEntry{"Print", "CalibrationX", "1000"},
        BadEntry{"Print", "CalibrationY", "nan"}, BadEntry{"Print", "CalibrationY", "inf"},
        BadEntry{"AutoPitch", "AutoPitchPrecision2", "5"}, BadEntry{"General", "Unit", "7"},
        BadEntry{"General", "Unit", "inch"}, BadEntry{"AutoSave", "UseAutoSave", "maybe"},
        BadEntry{"Stitch", "ThreadThickness", "-3"}, BadEntry{"Notch", "NotchAngle", "720"},
        BadEntry{"Dimension", "LineType", "40"}, BadEntry{"Dimension", "Precision", "2.5"},
        BadEntry{"LinePallet3", "Dash", "Wavy"}, BadEntry{"LinePallet3", "Color", "99999999999"},
        BadEntry{"LinePallet3", "Thickness", "1e9"}, BadEntry{"Font", "RequireReset", "x"}));

// 4096 computed bytes are followed by broken lines: a header without its closing bracket, a line
// with an empty key, an empty section name and a line without '='.
TEST_F(OptionsFile, GarbageFileNeverStopsTheStartUp) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 131 + 7) % 256));
    junk.append("\n[General\nUnit=1\n=\n[]\nx\n");
    ASSERT_TRUE(writeFile(path(), junk));
    EXPECT_NO_THROW(load());
    EXPECT_EQ(options.FUnitMode, umMM); // "Unit" stood under a broken section header
    // The garbage stays on disk as it was; loading does not repair or rewrite it.
    EXPECT_EQ(readFile(path()), junk);
}

TEST_F(OptionsFile, FontListIsRebuiltUnlessTheFileHasOne) {
    writeText("[Font]\ncount=2\nfamily0=A\nfamily1=B\n");
    load();
    EXPECT_TRUE(window.FRebuildFontList); // RequireReset missing counts as true
    // With count=3 the missing family1 is skipped, so the list becomes A and C, and RequireReset=0
    // keeps it from being rebuilt.
    writeText("[Font]\nRequireReset=0\ncount=3\nfamily0=A\nfamily2=C\n");
    load();
    EXPECT_FALSE(window.FRebuildFontList);
    EXPECT_EQ(window.FFontList, QStringList({QStringLiteral("A"), QStringLiteral("C")}));
}

// Saving updates the known keys in place and keeps entries it does not know: the custom section
// and General/Other survive, while Unit changes from 0 to 1 for inches.
TEST_F(OptionsFile, SavingKeepsUnknownEntries) {
    writeText("[Custom]\nFoo=bar\n[General]\nUnit=0\nOther=1\n");
    TPM_Options o;
    o.SetUnitMode(umIN);
    saveOptionsFile(path(), o, TMainWindowIniSettings());
    TIniFile ini;
    ini.loadFromBytes(readFile(path()));
    EXPECT_EQ(ini.value(QStringLiteral("Custom"), QStringLiteral("Foo")), QStringLiteral("bar"));
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("Other")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("Unit")), QStringLiteral("1"));
}

// The target's folder does not exist, so saving must throw and must leave no file behind.
TEST_F(OptionsFile, AFailedSaveThrowsAndLeavesNoFile) {
    const QString target = m_dir.filePath(QStringLiteral("missing/folder/pm_options.ini"));
    EXPECT_THROW(saveOptionsFile(target, TPM_Options(), TMainWindowIniSettings()), TPelmoraError);
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Values with blanks at either end, quotes, '=' and ';' or non-ASCII text come back unchanged
// after writing and reading. A value with a line break comes back with a space in its place.
TEST(IniFile, ValuesWithSurroundingBlanksOrQuotesSurviveARewrite) {
    TIniFile ini;
    const QStringList values = {QStringLiteral(" padded "), QStringLiteral("\"quoted\""),
                                QStringLiteral("a=b;c"), QStringLiteral("日本語")};
    for (int i = 0; i < values.size(); ++i)
        ini.setValue(QStringLiteral("S"), QStringLiteral("k%1").arg(i), values[i]);
    ini.setValue(QStringLiteral("S"), QStringLiteral("multi"), QStringLiteral("one\ntwo"));
    TIniFile back;
    back.loadFromBytes(ini.toBytes());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.value(QStringLiteral("S"), QStringLiteral("k%1").arg(i)), values[i]);
    EXPECT_EQ(back.value(QStringLiteral("S"), QStringLiteral("multi")), QStringLiteral("one two"));
}

// Needs XDG_DATA_HOME set in the test environment. After the call the data folder and its catalogs
// subfolder must exist, and the options file lies inside the data folder.
TEST(AppPaths, DataFolderIsUnderTheUsersDataLocation) {
    const QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(base.isEmpty());
    const QString folder = appDataFolder();
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(base).absoluteFilePath(QStringLiteral("pelmora")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(optionsFilePath(), QDir(folder).filePath(QStringLiteral("pm_options.ini")));
    EXPECT_TRUE(QFileInfo(appDataSubFolder(QStringLiteral("catalogs"))).isDir());
}

} // namespace
