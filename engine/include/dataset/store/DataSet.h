#pragma once
// The dataset framework: a cursor over records with states, one active record
// buffer, field objects, events and data links. A concrete dataset (the
// table) implements the Internal* hooks; the framework fixes the calling
// order: before InternalEdit/Post/Delete/Cancel it positions the dataset on
// the active record with InternalSetToRecord, and after Post, Delete and
// Cancel it re-reads the current record with GetRecord(gmCurrent).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/Definitions.h"
#include "store/Environment.h"
#include "store/Field.h"
#include "store/FieldTypes.h"
#include "store/Stream.h"
#include "store/Variant.h"

namespace store {

class TDataSource;
class TDataLink;

using TRecordBuffer = uint8_t*;
using TBookmark = std::vector<uint8_t>;

enum class TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
};

class TDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // Opening and closing.
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    TFieldDefs FieldDefs;
    TIndexDefs IndexDefs;

    TDataSetState State() const { return state_; }

    // Fields (available while open). Calculated fields are declared before
    // opening and get their place in the calculated-field area.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int i) const {
        if (i < 0 || static_cast<size_t>(i) >= fields_.size()) ListIndexError(i);
        return *fields_[static_cast<size_t>(i)];
    }
    TField* FindField(const std::string& name) const;
    TField& FieldByName(const std::string& name) const;
    void AddCalculatedField(const std::string& name, TFieldType type, int size = 0);

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const;

    // Changes.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Adds a record in one step from field values given in field order.
    void AppendRecord(const std::vector<TVariant>& values);
    bool Modified() const { return modified_; }

    virtual int RecordCount();
    virtual int RecNo();
    virtual void SetRecNo(int value);

    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& bookmark);

    void Refresh();
    void Resync();
    void CheckBrowseMode();
    void UpdateRecord();

    // Filtering.
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool value);
    const std::string& Filter() const { return filter_; }
    virtual void SetFilter(const std::string& text) { filter_ = text; }
    TFilterOptions FilterOptions() const { return filterOptions_; }
    virtual void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }
    TFilterRecordEvent OnFilterRecord;

    // Searching (the dataset implements them).
    virtual bool Locate(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options);
    virtual TVariant Lookup(const std::string& keyFields, const TVariant& keyValues,
                            const std::string& resultFields);
    bool FindFirst() { return FindRecord(true, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }
    bool Found() const { return found_; }

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

    // The stream a BLOB field's value is read or written through; a value
    // written is stored when the stream is destroyed.
    virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);

    // Field access through the record buffer of the current state.
    virtual bool GetFieldData(const TField& field, void* out) = 0;
    virtual void SetFieldData(TField& field, const void* in) = 0;

    // Used by data sources and fields.
    void DataEvent(TDataEvent event, const TField* field = nullptr);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    virtual TDataSource* GetDataSource() { return nullptr; }
    void CheckActive() const;
    void CheckInactive() const;
    virtual bool CanModify() { return true; }
    // Date formats for field texts.
    virtual const TFormatSettings& GetFormatSettings() const;

protected:
    // Hooks of the concrete dataset.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() = 0;
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
    virtual int GetRecordSize() = 0;
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void GetBookmarkData(TRecordBuffer buffer, void* data) = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const void* data) = 0;
    virtual uint8_t GetBookmarkFlag(TRecordBuffer buffer) = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, uint8_t flag) = 0;
    virtual void InternalGotoBookmark(const void* bookmark) = 0;
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    virtual void InternalInsert() {}
    virtual void InternalEdit() {}
    virtual void InternalPost() = 0;
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
    virtual void InternalRefresh() {}
    virtual void ClearCalcFields(TRecordBuffer buffer) {}
    virtual bool FindRecord(bool restart, bool goForward);
    virtual int BookmarkSize() const { return 8; }

    // The framework's own helpers for the dataset.
    TRecordBuffer ActiveBuffer() const { return activeBuffer_; }
    // The buffer the current state designates (active, calculation, filter).
    TRecordBuffer StateBuffer() const;
    void SetFound(bool value) { found_ = value; }
    int CalcFieldsSize() const { return calcFieldsSize_; }
    bool HasActiveRecord() const { return recordLoaded_; }
    // Computes the calculated fields of a buffer (state dsCalcFields).
    void GetCalcFields(TRecordBuffer buffer);
    // Runs OnFilterRecord on a buffer (state dsFilter); true when accepted.
    bool FilterRecord(TRecordBuffer buffer);
    // Creates field objects from FieldDefs plus the declared calculated fields.
    void CreateFields();
    void DestroyFields();
    void SetState(TDataSetState state);
    // Calls an event inside the framework; nothing when unset.
    void Notify(const TDataSetNotifyEvent& event) { if (event) event(*this); }
    // Ends an edit or insert the dataset itself must leave, without events.
    void SetModified(bool value) { modified_ = value; }

private:
    struct CalcFieldDecl {
        std::string name;
        TFieldType type;
        int size;
    };

    void OpenCursor();
    void CloseCursor();
    void FreeBuffers();
    // Reads the record at the dataset's position into the active buffer.
    bool FetchCurrent();
    void ClearRecord();
    void DoScroll(const std::function<void()>& move);

    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<CalcFieldDecl> calcDecls_;
    int calcFieldsSize_ = 0;
    TRecordBuffer activeBuffer_ = nullptr;
    TRecordBuffer savedBuffer_ = nullptr;  // the record shown before Insert
    TRecordBuffer calcBuffer_ = nullptr;
    TRecordBuffer filterBuffer_ = nullptr;
    TRecordBuffer fetchBuffer_ = nullptr;  // a move lands here first
    bool savedLoaded_ = false;
    bool recordLoaded_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool found_ = false;
    bool filtered_ = false;
    std::string filter_;
    TFilterOptions filterOptions_ = 0;
    std::vector<TDataSource*> dataSources_;
};

}  // namespace store
