#include "store/DataSource.h"

#include <algorithm>

namespace store {

TDataSource::~TDataSource() {
    for (TDataLink* link : links_) link->SourceDetached();
    if (dataSet_) dataSet_->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet_) dataSet_->RemoveDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AddDataSource(this);
    DataEvent(TDataEvent::deUpdateState, nullptr);
}

void TDataSource::AddLink(TDataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TDataSource::DataEvent(TDataEvent event, const TField* field) {
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->Notify(event, field);
}

void TDataSource::DataSetDestroyed(TDataSet* dataSet) {
    if (dataSet_ != dataSet) return;
    dataSet_ = nullptr;
    DataEvent(TDataEvent::deUpdateState, nullptr);
}

TDataLink::~TDataLink() {
    if (dataSource_) dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (dataSource_ == source) return;
    if (dataSource_) dataSource_->RemoveLink(this);
    dataSource_ = source;
    if (dataSource_) dataSource_->AddLink(this);
    Notify(TDataEvent::deUpdateState, nullptr);
}

bool TDataLink::Active() const { return DataSet() && DataSet()->Active(); }

bool TDataLink::Editing() const {
    const TDataSet* ds = DataSet();
    return ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
}

bool TDataLink::Edit() {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return false;
    if (!Editing() && dataSource_->AutoEdit) ds->Edit();
    return Editing();
}

void TDataLink::Notify(TDataEvent event, const TField* field) {
    switch (event) {
        case TDataEvent::deUpdateState: {
            const bool active = Active();
            if (active != wasActive_) {
                wasActive_ = active;
                ActiveChanged();
            }
            const bool editing = Editing();
            if (editing != wasEditing_) {
                wasEditing_ = editing;
                EditingChanged();
            }
            break;
        }
        case TDataEvent::deFieldChange:
        case TDataEvent::deRecordChange: RecordChanged(field); break;
        case TDataEvent::deDataSetChange: DataSetChanged(); break;
        case TDataEvent::deDataSetScroll: DataSetScrolled(); break;
        case TDataEvent::deLayoutChange: LayoutChanged(); break;
        case TDataEvent::deUpdateRecord: UpdateData(); break;
        case TDataEvent::deCheckBrowseMode: break;
    }
}

TField* TFieldDataLink::Field() const {
    const TDataSet* ds = DataSet();
    return ds && ds->Active() ? ds->FindField(FieldName) : nullptr;
}

void TFieldDataLink::ActiveChanged() {
    if (OnActiveChange) OnActiveChange();
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::RecordChanged(const TField* field) {
    if ((field == nullptr || field == Field()) && OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
    if (OnUpdateData) OnUpdateData();
}

std::vector<TField*> TMasterDataLink::Fields() const {
    std::vector<TField*> out;
    const TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return out;
    for (const auto& name : SplitNameList(FieldNames)) out.push_back(&ds->FieldByName(name));
    return out;
}

void TMasterDataLink::ActiveChanged() {
    if (Active()) {
        if (OnMasterChange) OnMasterChange();
    } else if (OnMasterDisable) {
        OnMasterDisable();
    }
}

void TMasterDataLink::RecordChanged(const TField* field) {
    if (field == nullptr && OnMasterChange) OnMasterChange();
}

void TMasterDataLink::DataSetChanged() {
    if (OnMasterChange) OnMasterChange();
}

}  // namespace store
