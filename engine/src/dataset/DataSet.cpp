#include "store/DataSet.h"

#include "store/BlobField.h"

#include <algorithm>
#include <cstring>

#include "store/DataSource.h"
#include "store/Errors.h"

namespace store {

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
    for (TDataSource* source : dataSources_) source->DataSetDestroyed(this);
    // The concrete dataset closes itself in its own destructor; what is left
    // here is only the framework's memory.
    FreeBuffers();
}

const TFormatSettings& TDataSet::GetFormatSettings() const {
    static const TFormatSettings defaults;
    return defaults;
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(msg::DataSetClosed);
}

void TDataSet::CheckInactive() const {
    if (Active()) throw EDatabaseError(msg::DataSetOpen);
}

TField* TDataSet::FindField(const std::string& name) const {
    for (const auto& f : fields_)
        if (SameName(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError("Feld '" + name + "' nicht gefunden");
    return *f;
}

void TDataSet::AddCalculatedField(const std::string& name, TFieldType type, int size) {
    CheckInactive();
    calcDecls_.push_back({name, type, size});
}

namespace {

// The field class of a definition: BLOB types get their stream-backed kinds.
std::unique_ptr<TField> MakeField(TDataSet& dataSet, const TFieldDef& def) {
    auto make = [&]<typename T>() -> std::unique_ptr<TField> {
        return std::make_unique<T>(dataSet, def.Name, def.DataType, def.Size, def.Required, def.FieldNo,
                                   TFieldKind::fkData);
    };
    switch (def.DataType) {
        case TFieldType::ftMemo: case TFieldType::ftFmtMemo: return make.operator()<TMemoField>();
        case TFieldType::ftGraphic: return make.operator()<TGraphicField>();
        case TFieldType::ftBlob: return make.operator()<TBlobField>();
        default: return make.operator()<TField>();
    }
}

}  // namespace

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField& field, TBlobStreamMode) {
    throw EDatabaseError("Feld '" + field.FieldName() + "' hat keinen BLOB-Strom");
}

void TDataSet::CreateFields() {
    fields_.clear();
    for (const TFieldDef& def : FieldDefs)
        fields_.push_back(MakeField(*this, def));
    calcFieldsSize_ = 0;
    for (const auto& decl : calcDecls_) {
        auto field = std::make_unique<TField>(*this, decl.name, decl.type, decl.size, false, -1,
                                              TFieldKind::fkCalculated);
        field->SetOffset(calcFieldsSize_);
        calcFieldsSize_ += 1 + field->DataSize();
        fields_.push_back(std::move(field));
    }
}

void TDataSet::DestroyFields() {
    fields_.clear();
    calcFieldsSize_ = 0;
}

void TDataSet::FreeBuffers() {
    // The buffers belong to the concrete dataset's allocator, which is gone
    // by the time the base destructor runs; they were freed in CloseCursor.
    activeBuffer_ = savedBuffer_ = calcBuffer_ = filterBuffer_ = fetchBuffer_ = nullptr;
}

void TDataSet::OpenCursor() {
    InternalOpen();
    activeBuffer_ = AllocRecordBuffer();
    savedBuffer_ = AllocRecordBuffer();
    filterBuffer_ = AllocRecordBuffer();
    fetchBuffer_ = AllocRecordBuffer();
}

void TDataSet::CloseCursor() {
    if (activeBuffer_) FreeRecordBuffer(activeBuffer_);
    if (savedBuffer_) FreeRecordBuffer(savedBuffer_);
    if (filterBuffer_) FreeRecordBuffer(filterBuffer_);
    if (fetchBuffer_) FreeRecordBuffer(fetchBuffer_);
    calcBuffer_ = nullptr;
    recordLoaded_ = false;
    InternalClose();
}

void TDataSet::SetActive(bool value) {
    if (value == Active()) return;
    if (value) {
        Notify(BeforeOpen);
        try {
            OpenCursor();
        } catch (...) {
            try {
                CloseCursor();
            } catch (...) {
            }
            throw;
        }
        bof_ = eof_ = true;
        SetState(TDataSetState::dsBrowse);
        First();
        Notify(AfterOpen);
    } else {
        Notify(BeforeClose);
        SetState(TDataSetState::dsInactive);
        CloseCursor();
        bof_ = eof_ = true;
        Notify(AfterClose);
    }
}

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state) return;
    state_ = state;
    modified_ = false;
    DataEvent(TDataEvent::deUpdateState);
}

TRecordBuffer TDataSet::StateBuffer() const {
    switch (state_) {
        case TDataSetState::dsBrowse: return recordLoaded_ ? activeBuffer_ : nullptr;
        case TDataSetState::dsEdit:
        case TDataSetState::dsInsert: return activeBuffer_;
        case TDataSetState::dsCalcFields: return calcBuffer_;
        case TDataSetState::dsFilter: return filterBuffer_;
        default: return nullptr;
    }
}

bool TDataSet::IsEmpty() const { return !Active() || (!recordLoaded_ && state_ != TDataSetState::dsInsert); }

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
    if (calcFieldsSize_ <= 0 || !OnCalcFields) return;
    const TDataSetState saved = state_;
    TRecordBuffer savedCalc = calcBuffer_;
    state_ = TDataSetState::dsCalcFields;
    calcBuffer_ = buffer;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        calcBuffer_ = savedCalc;
        throw;
    }
    state_ = saved;
    calcBuffer_ = savedCalc;
}

bool TDataSet::FilterRecord(TRecordBuffer buffer) {
    if (!OnFilterRecord) return true;
    const TDataSetState saved = state_;
    // The handler reads the record under test through the filter buffer.
    std::memcpy(filterBuffer_, buffer, static_cast<size_t>(GetRecordSize()));
    state_ = TDataSetState::dsFilter;
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
    return accept;
}

void TDataSet::ClearRecord() {
    recordLoaded_ = false;
    bof_ = eof_ = true;
}

bool TDataSet::FetchCurrent() {
    if (GetRecord(activeBuffer_, TGetMode::gmCurrent, false) == TGetResult::grOK ||
        GetRecord(activeBuffer_, TGetMode::gmNext, false) == TGetResult::grOK ||
        GetRecord(activeBuffer_, TGetMode::gmPrior, false) == TGetResult::grOK) {
        recordLoaded_ = true;
        return true;
    }
    ClearRecord();
    return false;
}

void TDataSet::Resync() {
    CheckActive();
    if (FetchCurrent()) bof_ = eof_ = false;
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::DoScroll(const std::function<void()>& move) {
    CheckActive();
    CheckBrowseMode();
    Notify(BeforeScroll);
    move();
    Notify(AfterScroll);
}

void TDataSet::First() {
    DoScroll([this] {
        InternalFirst();
        if (GetRecord(activeBuffer_, TGetMode::gmNext, true) == TGetResult::grOK) {
            recordLoaded_ = true;
            bof_ = true;
            eof_ = false;
        } else {
            ClearRecord();
        }
        DataEvent(TDataEvent::deDataSetChange);
    });
}

void TDataSet::Last() {
    DoScroll([this] {
        InternalLast();
        if (GetRecord(activeBuffer_, TGetMode::gmPrior, true) == TGetResult::grOK) {
            recordLoaded_ = true;
            bof_ = false;
            eof_ = true;
        } else {
            ClearRecord();
        }
        DataEvent(TDataEvent::deDataSetChange);
    });
}

int TDataSet::MoveBy(int distance) {
    int moved = 0;
    DoScroll([&] {
        if (!recordLoaded_) return;
        if ((distance > 0 && eof_) || (distance < 0 && bof_)) return;
        bof_ = eof_ = false;
        const TGetMode mode = distance > 0 ? TGetMode::gmNext : TGetMode::gmPrior;
        while (distance != 0) {
            InternalSetToRecord(activeBuffer_);
            const TGetResult r = GetRecord(fetchBuffer_, mode, true);
            if (r != TGetResult::grOK) {
                (distance > 0 ? eof_ : bof_) = true;
                break;
            }
            std::swap(activeBuffer_, fetchBuffer_);
            distance += distance > 0 ? -1 : 1;
            moved += mode == TGetMode::gmNext ? 1 : -1;
        }
        DataEvent(TDataEvent::deDataSetScroll);
    });
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(TDataEvent::deCheckBrowseMode);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
        UpdateRecord();
        if (modified_) Post();
        else Cancel();
    }
}

void TDataSet::UpdateRecord() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) throw EDatabaseError(msg::NotEditing);
    DataEvent(TDataEvent::deUpdateRecord);
}

void TDataSet::Insert() {
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(msg::DataSetReadOnly);
    Notify(BeforeInsert);
    Notify(BeforeScroll);
    std::memcpy(savedBuffer_, activeBuffer_, static_cast<size_t>(GetRecordSize()));
    savedLoaded_ = recordLoaded_;
    InternalInsert();
    InternalInitRecord(activeBuffer_);
    ClearCalcFields(activeBuffer_);
    SetBookmarkFlag(activeBuffer_, 1);  // an inserted record
    bof_ = eof_ = false;
    SetState(TDataSetState::dsInsert);
    try {
        Notify(OnNewRecord);
    } catch (...) {
        Cancel();
        throw;
    }
    modified_ = false;
    DataEvent(TDataEvent::deDataSetChange);
    Notify(AfterInsert);
    Notify(AfterScroll);
}

void TDataSet::Append() {
    CheckBrowseMode();
    Last();
    Insert();
}

void TDataSet::Edit() {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    CheckActive();
    if (!recordLoaded_) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(msg::DataSetReadOnly);
    Notify(BeforeEdit);
    InternalSetToRecord(activeBuffer_);
    InternalEdit();
    GetCalcFields(activeBuffer_);
    SetState(TDataSetState::dsEdit);
    DataEvent(TDataEvent::deRecordChange);
    Notify(AfterEdit);
}

void TDataSet::Post() {
    UpdateRecord();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    DataEvent(TDataEvent::deCheckBrowseMode);
    Notify(BeforePost);
    for (const auto& f : fields_)
        if (f->Required() && f->FieldKind() == TFieldKind::fkData && f->DataType() != TFieldType::ftAutoInc &&
            f->IsNull())
            throw EDatabaseError("Feld '" + f->FieldName() + "' muss einen Wert haben");
    InternalSetToRecord(activeBuffer_);
    InternalPost();
    SetState(TDataSetState::dsBrowse);
    Resync();
    Notify(AfterPost);
}

void TDataSet::Cancel() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    DataEvent(TDataEvent::deCheckBrowseMode);
    Notify(BeforeCancel);
    const bool wasInsert = state_ == TDataSetState::dsInsert;
    InternalSetToRecord(activeBuffer_);
    InternalCancel();
    SetState(TDataSetState::dsBrowse);
    if (wasInsert) {
        // Back to the record shown before the insert began.
        std::memcpy(activeBuffer_, savedBuffer_, static_cast<size_t>(GetRecordSize()));
        recordLoaded_ = savedLoaded_;
        if (recordLoaded_) InternalSetToRecord(activeBuffer_);
    }
    Resync();
    Notify(AfterCancel);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!recordLoaded_) throw EDatabaseError(msg::DataSetEmpty);
    DataEvent(TDataEvent::deCheckBrowseMode);
    Notify(BeforeDelete);
    Notify(BeforeScroll);
    InternalSetToRecord(activeBuffer_);
    InternalDelete();
    SetState(TDataSetState::dsBrowse);
    Resync();
    Notify(AfterDelete);
    Notify(AfterScroll);
}

void TDataSet::AppendRecord(const std::vector<TVariant>& values) {
    Append();
    try {
        size_t i = 0;
        for (const auto& f : fields_) {
            if (i >= values.size()) break;
            if (f->FieldKind() == TFieldKind::fkData) f->SetValue(values[i++]);
        }
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

int TDataSet::RecordCount() { return -1; }
int TDataSet::RecNo() { return -1; }
void TDataSet::SetRecNo(int) {}

TBookmark TDataSet::GetBookmark() {
    CheckActive();
    if (!recordLoaded_) return {};
    TBookmark bookmark(static_cast<size_t>(BookmarkSize()), 0);
    GetBookmarkData(activeBuffer_, bookmark.data());
    return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    if (bookmark.empty()) return;
    DoScroll([&] {
        InternalGotoBookmark(bookmark.data());
        Resync();
    });
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    if (recordLoaded_) InternalSetToRecord(activeBuffer_);
    InternalRefresh();
    Resync();
}

void TDataSet::SetFiltered(bool value) { filtered_ = value; }

bool TDataSet::Locate(const std::string&, const TVariant&, TLocateOptions) {
    throw EDatabaseError("Funktion nicht unterstützt");
}

TVariant TDataSet::Lookup(const std::string&, const TVariant&, const std::string&) {
    throw EDatabaseError("Funktion nicht unterstützt");
}

bool TDataSet::FindRecord(bool, bool) {
    found_ = false;
    return false;
}

void TDataSet::AddDataSource(TDataSource* source) {
    if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
        dataSources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

void TDataSet::DataEvent(TDataEvent event, const TField* field) {
    if (event == TDataEvent::deFieldChange) {
        if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
            modified_ = true;
            if (field && field->FieldKind() == TFieldKind::fkData) GetCalcFields(activeBuffer_);
        }
    }
    // The list may change while links react (a link that closes its form).
    const std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* source : sources) source->DataEvent(event, field);
}

}  // namespace store
