/*
 * Builds the text of a rubber-band length label.
 */
#include "canvas/tools/ToolPreview.h"

QString previewLabelText(const TPreviewLabel& label, const TLengthFormatSettings& settings,
                         const QLocale& locale) {
    return label.prefix + formatLength(settings, true, false, label.length, locale);
}
