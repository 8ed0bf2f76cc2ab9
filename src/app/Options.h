#pragma once

// The program's settings: the options record, and the INI file
// "pm_options.ini" that also keeps a few values living in main-window
// controls (dimension and text defaults, the line palette, the font list).
//
// A damaged file never stops the start-up: each entry that is missing, not a
// number, out of its range or of the wrong kind keeps the value it had, and is
// reported in the load result. Loading never writes the file; it is written
// once, at shutdown, through a temporary file renamed over the old one.

#include "base/Colors.h"
#include "base/Points.h"
#include "base/UnitLengthFormat.h"
#include "model/LinePalette.h"

#include <QString>
#include <QStringList>

class TIniFile;

// The program version written as Version / AppVersion.
inline constexpr const char* kPelmoraVersionText = "3.0.0";

class TPM_Options {
public:
    TPM_Options() { SetUnitMode(umMM); }

    // Sets the unit and refills the length display settings for it.
    void SetUnitMode(TUnitMode value) {
        FUnitMode = value;
        FLengthFormatSettings = lengthFormatFor(value);
    }

    bool FIsFixedPitchDefault = false;
    bool FUseAutoSave = false;
    bool FForceFitLastPrick = true;
    bool FIncrementalSelectionMode = false;
    bool FMentoriWithoutCtrl = true;
    float FSVGDotRadius = 0.5f;                // mm
    TPointF FPrintCalibration{100.0f, 100.0f}; // printed length of the 100 mm rulers
    float FBoxStitchDistance = 100.0f;         // mm
    bool FSVG_with_templates = false;
    bool FSVG_with_text_shapes = false;
    bool FSVG_as_dots = true;
    QString FLangID;
    float FAutoPitchStopGap = 0.1f;     // mm
    int FAutoPitchSteps = 50;           // trials
    float FAutoPitchPrecision = 0.001f; // mm
    QString FLastVersion;
    TAlphaColor FStitchColor = 0xFFFFFFFFu;
    float FStitchThickness = 3.0f;
    bool FShowStitchPattern = false;
    float FStitchOpacity = 1.0f;
    bool FReverseMouseWheelZoomDirection = false;
    bool FReverseCursorKeyGridAreaMove = true;
    bool FDXFExportInvertY = true;
    TAlphaColor FWhiteBGColor = 0xFFF8F8F8u;
    bool FLoadDemoProjectAtStartup = true;
    bool FPinSideBar = true;
    QString FDefaultFont;
    bool FPrintInColor = false;
    bool FHighlightSnapTargets = true;
    float FNotchAngle = 45.0f; // degrees
    float FNotchDepth = 2.0f;  // mm
    bool FUseDXFR14 = true;
    bool FPrintRulerInside = false;
    TUnitMode FUnitMode = umMM;
    TLengthFormatSettings FLengthFormatSettings;
    bool FNewPrickingIronsAdded = false;
    // Address of the update server's versions answer (General / UpdateURL).
    // Empty: the program never checks for updates.
    QString FUpdateURL;
};

// The values the options file keeps for main-window controls. The defaults
// are the controls' own start values.
struct TMainWindowIniSettings {
    int FDimLineType = 7;      // item index of the dimension line-type box
    float FDimGapMm = 0.5f;    // millimetres whatever the unit
    float FDimFontSize = 2.0f; // 0.5 .. 200
    int FDimPrecision = 1;     // decimals, 0 .. 6
    QString FSelectedFont;     // written as Text / FontFace ("Arial" when none)
    float FTextFontSize = 10.0f;
    TPalletList FPallets = createDefaultPallets();
    // The font list of the font box; FRebuildFontList asks the window to fill
    // it from the system's fonts instead (true when the file says so or has
    // no font list).
    QStringList FFontList;
    bool FRebuildFontList = true;
};

struct TOptionsLoadResult {
    bool fileFound = false;
    // One line per entry that could not be used ("Section/Key: value").
    QStringList problems;
};

// Fills the record and the window settings from an INI document, one key
// after another (problems are listed in that order); missing or unusable
// entries keep their current values.
void readOptions(const TIniFile& ini, TPM_Options& options, TMainWindowIniSettings& window,
                 QStringList* problems = nullptr);
// Writes Version / AppVersion = "3.0.0" and every key of the record and the
// window settings into the INI document (other keys stay as they are).
void writeOptions(TIniFile& ini, const TPM_Options& options, const TMainWindowIniSettings& window);

// Loads the file when it exists. Never throws: an unreadable or oversized
// file is reported as a problem and the defaults stay.
TOptionsLoadResult loadOptionsFile(const QString& fileName, TPM_Options& options,
                                   TMainWindowIniSettings& window);
// Writes the file through a temporary file renamed over the old one, keeping
// entries of the old file this program does not know. Throws TPelmoraError
// when it cannot be written.
void saveOptionsFile(const QString& fileName, const TPM_Options& options,
                     const TMainWindowIniSettings& window);

// Floats in the file: shortest form that reads back as the same single, with
// "." as separator. Reading also accepts "," as separator.
QString iniFloatText(float value);
std::optional<double> parseIniFloat(const QString& text);
