#pragma once

// The document: the ordered list of shapes, which it owns, with the layer
// table, the project memo, the print pages and the change times.

#include "model/ShapeRecord.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class TMultiLang;

class TShapeList {
public:
    // An empty document with layer 0 and no print pages; multiLang (not owned,
    // may be null) names new layers in langId.
    explicit TShapeList(const TMultiLang* multiLang = nullptr,
                        QString langId = QStringLiteral("en"));
    ~TShapeList();
    TShapeList(const TShapeList&) = delete;
    TShapeList& operator=(const TShapeList&) = delete;

    // --- the list of shapes
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TPM_Path* operator[](int i) const { return m_items[size_t(i)].get(); }
    TPM_Path* at(int i) const { return m_items[size_t(i)].get(); }
    const std::vector<TPM_PathPtr>& items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Sets the shape's layer, appends it and returns its index.
    int add(TPM_PathPtr shape, int layer);
    // Inserts at index without changing the shape's layer.
    void insert(int index, TPM_PathPtr shape);
    // Removes the shape at index and hands it back.
    TPM_PathPtr takeAt(int index);
    // Removes and destroys the shape at index.
    void removeAt(int index) { takeAt(index); }
    // Index of the shape, or -1.
    int indexOf(const TPM_Path* shape) const;
    // The first shape with that id, or null.
    TPM_Path* findById(int id) const;
    // Destroys every shape; layers and pages stay.
    void clearShapes() { m_items.clear(); }
    void reserve(int n) { m_items.reserve(size_t(n)); }

    // --- layers
    const std::vector<int>& Layers() const { return FLayers; }
    int addLayer(int layerId, const QString& name, bool visible);
    void deleteLayer(int layerId);
    void restoreLayers();
    bool hasLayer(int layerId) const { return FLayerDict.count(layerId) > 0; }
    bool GetlayerVisible(int id) const;
    bool GetIsIndependentLayer(int id) const;
    QString GetLayerName(int id) const;
    void SetlayerVisible(int id, bool value);
    void SetIsIndependentLayer(int id, bool value);
    void SetLayerName(int id, const QString& value);
    // Replaces the layer order (a permutation of the existing ids).
    void setLayerOrder(const std::vector<int>& order);
    void copyLayersFrom(const TShapeList& other);

    // --- document
    void clearAll();
    void clearPrintPagesInfo();
    void countNumOfAlwaysShowStitchSimulator();

    const TMultiLang* multiLang() const { return FMultiLang; }
    const QString& LangID() const { return FLangID; }
    void setLangID(const QString& id) { FLangID = id; }

    // What the document holds beside its shapes: the layer table (names by
    // id, display order, visibility, independence), the translation that
    // names new layers, the print pages, the change times and the memo.
    std::map<int, QString> FLayerDict;
    std::vector<int> FLayers;
    std::map<int, bool> FLayerVisible;
    std::map<int, bool> FIsIndependentLayer;
    const TMultiLang* FMultiLang = nullptr; // not owned
    QString FLangID;
    std::vector<int> FPrintScalePos;
    std::vector<bool> FPrintTarget;
    std::vector<TPointF> FPrintOffset;
    bool FIsChanged = false;
    double FLastChangeTime = 0.0;
    double FLastSavedTime = 0.0;
    double FLastOperatedTime = 0.0;
    int FNumAlwaysShowStitchSimulator = 0;
    QString FMemo;

    int printPageCount() const { return int(FPrintOffset.size()); }
    void addPrintPage(TPointF offset, bool target, int scalePos);

private:
    std::vector<TPM_PathPtr> m_items;
    QString layerCaption() const;
};

// The current time as a date-time: days since 30 December 1899.
double nowAsDateTime();
