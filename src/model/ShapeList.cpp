/*
 * Keeps the document's shapes in an owned vector, and its layers in three id-keyed maps plus a
 * display-order vector. addLayer, deleteLayer and copyLayersFrom update all four of these
 * together. Automatic layer ids are one above the largest existing id. A repeated explicit id
 * throws the corrupt-file error. Both the constructor and clearAll start the layer table with one
 * automatic layer; clearAll also resets the print pages to a single page.
 */
#include "model/ShapeList.h"

#include "base/Error.h"
#include "base/MultiLang.h"

#include <QDateTime>
#include <algorithm>

// Shifts Unix milliseconds onto the base named below, then divides by the milliseconds in a day,
// so the fractional part is the time of day.
double nowAsDateTime() {
    // Days since 1899-12-30, the date-time base of the change times.
    constexpr qint64 kEpochOffsetMs = 2209161600000LL;
    return double(QDateTime::currentMSecsSinceEpoch() + kEpochOffsetMs) / 86400000.0;
}

TShapeList::TShapeList(const TMultiLang* multiLang, QString langId)
    : FMultiLang(multiLang), FLangID(std::move(langId)) {
    // With no layers yet the automatic id is 0, named with the caption and the number 1.
    addLayer(-1, QString(), true);
}

TShapeList::~TShapeList() = default;

int TShapeList::add(TPM_PathPtr shape, int layer) {
    // The layer is not checked against the layer table.
    shape->FLayerID = layer;
    m_items.push_back(std::move(shape));
    return int(m_items.size()) - 1;
}

void TShapeList::insert(int index, TPM_PathPtr shape) {
    // An out-of-range index is clamped, so -5 inserts at the front and a too-large index appends.
    index = std::clamp(index, 0, count());
    m_items.insert(m_items.begin() + index, std::move(shape));
}

TPM_PathPtr TShapeList::takeAt(int index) {
    // The index must be in range; ownership moves to the caller.
    TPM_PathPtr p = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return p;
}

int TShapeList::indexOf(const TPM_Path* shape) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == shape)
            return int(i);
    }
    return -1;
}

TPM_Path* TShapeList::findById(int id) const {
    // Linear scan; when ids repeat, the earliest shape in list order wins.
    for (const auto& p : m_items) {
        if (p->FID == id)
            return p.get();
    }
    return nullptr;
}

QString TShapeList::layerCaption() const {
    if (FMultiLang)
        return FMultiLang->getTranslation(FLangID, QStringLiteral("lblLayerCaption"));
    return QStringLiteral("Layer");
}

int TShapeList::addLayer(int layerId, const QString& name, bool visible) {
    QString n = name;
    bool v = visible;
    // A negative id picks the next free id and ignores the given name and visibility. Example:
    // layers {0, 3} give id 4, named "Layer 5" when no translation is set.
    if (layerId < 0) {
        int maxId = -1;
        for (int id : FLayers)
            maxId = std::max(maxId, id);
        layerId = maxId + 1;
        n = layerCaption() + QStringLiteral(" ") + QString::number(layerId + 1);
        v = true;
    }
    // Checked before any map is written, so a throw leaves the table unchanged.
    if (FLayerDict.count(layerId))
        throw TPelmoraError(QStringLiteral("NotPELFile"),
                            QStringLiteral("Not a Pelmora file or the file is corrupted."),
                            QStringLiteral("(layer %1 is listed twice)").arg(layerId));
    FLayerDict[layerId] = n;
    FLayerVisible[layerId] = v;
    FIsIndependentLayer[layerId] = false;
    FLayers.push_back(layerId);
    return layerId;
}

void TShapeList::deleteLayer(int layerId) {
    // Shapes on the layer keep their FLayerID; restoreLayers can recreate the layer from them.
    FLayerDict.erase(layerId);
    FLayerVisible.erase(layerId);
    FIsIndependentLayer.erase(layerId);
    FLayers.erase(std::remove(FLayers.begin(), FLayers.end(), layerId), FLayers.end());
}

void TShapeList::restoreLayers() {
    for (const auto& p : m_items) {
        // Missing layers are added in the order their shapes appear, with an untranslated name.
        // The qint64 keeps the +1 from overflowing at the largest int.
        if (!hasLayer(p->FLayerID))
            addLayer(p->FLayerID,
                     QStringLiteral("Layer ") + QString::number(qint64(p->FLayerID) + 1), true);
    }
}

bool TShapeList::GetlayerVisible(int id) const {
    const auto it = FLayerVisible.find(id);
    return it != FLayerVisible.end() && it->second;
}

bool TShapeList::GetIsIndependentLayer(int id) const {
    const auto it = FIsIndependentLayer.find(id);
    return it != FIsIndependentLayer.end() && it->second;
}

QString TShapeList::GetLayerName(int id) const {
    const auto it = FLayerDict.find(id);
    return it != FLayerDict.end() ? it->second : QString();
}

void TShapeList::SetlayerVisible(int id, bool value) {
    // Setters ignore unknown ids, so the three maps stay keyed by exactly the ids in FLayerDict.
    if (hasLayer(id))
        FLayerVisible[id] = value;
}

void TShapeList::SetIsIndependentLayer(int id, bool value) {
    if (hasLayer(id))
        FIsIndependentLayer[id] = value;
}

void TShapeList::SetLayerName(int id, const QString& value) {
    if (hasLayer(id))
        FLayerDict[id] = value;
}

void TShapeList::setLayerOrder(const std::vector<int>& order) {
    // Sorted copies are compared, so an order with a missing, extra or repeated id is silently
    // ignored.
    std::vector<int> a = order, b = FLayers;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b)
        FLayers = order;
}

void TShapeList::copyLayersFrom(const TShapeList& other) {
    // Only the layer table is copied; shapes and print pages stay.
    FLayerDict = other.FLayerDict;
    FLayers = other.FLayers;
    FLayerVisible = other.FLayerVisible;
    FIsIndependentLayer = other.FIsIndependentLayer;
}

void TShapeList::clearAll() {
    FMemo.clear();
    m_items.clear();
    FLayerDict.clear();
    FLayers.clear();
    FLayerVisible.clear();
    FIsIndependentLayer.clear();
    // The table is emptied first, so the new layer gets id 0.
    addLayer(-1, QString(), true);
    clearPrintPagesInfo();
    FIsChanged = false;
    FLastChangeTime = 0.0;
    FLastSavedTime = 0.0;
    FLastOperatedTime = 0.0;
    FNumAlwaysShowStitchSimulator = 0;
}

void TShapeList::clearPrintPagesInfo() {
    FPrintScalePos.clear();
    FPrintTarget.clear();
    FPrintOffset.clear();
    // One page at the origin is always left, marked as a print target.
    addPrintPage({0.0f, 0.0f}, true, 0);
}

void TShapeList::addPrintPage(TPointF offset, bool target, int scalePos) {
    FPrintOffset.push_back(offset);
    FPrintTarget.push_back(target);
    FPrintScalePos.push_back(scalePos);
}

void TShapeList::countNumOfAlwaysShowStitchSimulator() {
    FNumAlwaysShowStitchSimulator =
        int(std::count_if(m_items.begin(), m_items.end(),
                          [](const TPM_PathPtr& p) { return p->FAlwaysShowStitchSimulator; }));
}
