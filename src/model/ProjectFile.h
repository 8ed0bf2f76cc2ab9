#pragma once

// Project files (".pel"), template files (".pelr") and the copy file: one
// JSON layout, written byte-exactly (see TJsonWriter) and read leniently.

#include "model/LinePalette.h"
#include "model/PrickingIron.h"
#include "model/ShapeList.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class TMultiLang;

// A tracing image as stored in a project: its placement and the image as
// zipped picture text.
struct TBackdropRecord {
    QString fullPath;
    TPointF topLeft;
    float angle = 0.0f;
    TPointF rotationCentre;
    float dpi = 96.0f;
    float width = 0.0f;
    float height = 0.0f;
    QString zipBmp; // Base64 of a ZIP holding "trace_image.bmp" (PNG bytes)
};

// What loading needs from the running program.
struct TLoadContext {
    TIronResolver resolveIron;            // the catalogue; none makes every iron a new unknown one
    const TPalletList* pallets = nullptr; // line palette; null means the built-in one
    const TMultiLang* multiLang = nullptr;
    QString langId = QStringLiteral("en");
    // The current pen and layer, given to ellipses that are turned into curves.
    int currentPalletIndex = 0;
    TAlphaColor currentColor = 0xFF00FFFF;
    float currentThickness = 1.5f;
    TStrokeDash currentDash = TStrokeDash::Solid;
    int activeLayer = 0;
};

struct TLoadedProject {
    std::unique_ptr<TShapeList> document;
    std::vector<TBackdropRecord> backdrops;
    // Largest id or group id in the document: the id counter after the load.
    int idCounter = 0;
    // Shapes identical to another on the same layer (counted, not deleted).
    int duplicates = 0;
};

// Reads a project (or copy) file's bytes into a new document. Throws
// TPelmoraError on text that does not parse, a missing required member, an
// unconvertible value or a repeated layer id; nothing outside the result is
// touched, so the caller's open document stays as it was.
TLoadedProject loadProjectFromBytes(const QByteArray& bytes, const TLoadContext& ctx);
TLoadedProject loadProjectFromFile(const QString& fileName, const TLoadContext& ctx);

// Reads any of the three layouts: a template file becomes a one-shape project.
TLoadedProject loadAnyPelmoraFile(const QString& fileName, const TLoadContext& ctx);

// Reads a template file's single shape; its iron is resolved exactly or made new.
TPM_PathPtr loadTemplateFromBytes(const QByteArray& bytes, const TIronResolver& resolveIron);
// Reads the shapes of a copy file (ids as stored; pasting renumbers them).
std::vector<TPM_PathPtr> loadCopiedShapesFromBytes(const QByteArray& bytes,
                                                   const TLoadContext& ctx);

QByteArray saveProjectToBytes(const TShapeList& doc, const std::vector<TBackdropRecord>& backdrops);
QByteArray saveTemplateToBytes(const TPM_Path& shape);
QByteArray saveCopiedShapesToBytes(const std::vector<const TPM_Path*>& shapes);

// Writes bytes to a temporary file in the target's folder and renames it over
// the target, so a crash never leaves half a file. Throws TPelmoraError.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes);

// Root JSON text of a file's bytes: without a byte-order mark the bytes are
// single-byte text.
QByteArray fileBytesToJsonText(const QByteArray& bytes);
