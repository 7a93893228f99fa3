#pragma once
// A data source binds data links (data-aware controls, a detail table's
// master link) to one dataset and passes the dataset's events on to them.
#include <functional>
#include <string>
#include <vector>

#include "store/DataSet.h"

namespace store {

class TDataLink;

class TDataSource {
public:
    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const { return dataSet_ ? dataSet_->State() : TDataSetState::dsInactive; }
    // Whether a data-aware control may put the dataset into edit state.
    bool AutoEdit = true;

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    // Called by the dataset.
    void DataEvent(TDataEvent event, const TField* field);
    // Called by the dataset when it is destroyed.
    void DataSetDestroyed(TDataSet* dataSet);

private:
    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};

// One client of a data source. Override the notifications you need.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }
    bool Active() const;
    bool Editing() const;
    // Puts the dataset into edit state when the source allows it.
    bool Edit();

    // Called by the data source.
    void Notify(TDataEvent event, const TField* field);
    void SourceDetached() { dataSource_ = nullptr; }

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void RecordChanged(const TField* field) {}  // null: the whole record
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}

private:
    TDataSource* dataSource_ = nullptr;
    bool wasActive_ = false;
    bool wasEditing_ = false;
};

// A data link bound to one field, for data-aware edit controls: OnDataChange
// when the control must show the field anew, OnUpdateData when the control
// must write its text into the field, OnEditingChange when the dataset enters
// or leaves edit state.
class TFieldDataLink : public TDataLink {
public:
    std::string FieldName;
    TField* Field() const;
    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(const TField* field) override;
    void UpdateData() override;
};

// The link from a detail dataset to its master: it names the master fields
// and reports when the master's current record or state changes.
class TMasterDataLink : public TDataLink {
public:
    std::string FieldNames;  // master fields, ";"-separated
    std::vector<TField*> Fields() const;
    std::function<void()> OnMasterChange;
    std::function<void()> OnMasterDisable;

protected:
    void ActiveChanged() override;
    void RecordChanged(const TField* field) override;
    void DataSetChanged() override;
};

}  // namespace store
