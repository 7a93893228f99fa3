// TStoreTable: the Filter expression, FindRecord and master/detail links,
// which restrict the view the cursor shows.
#include "IndexList.h"
#include "SearchParser.h"
#include "TableStore.h"
#include "store/StoreTable.h"

namespace store {

bool TStoreTable::LinkConfigured() const {
    return masterLink_.Active() && !SplitNameList(masterLink_.FieldNames).empty();
}

bool TStoreTable::LinkInForce() const { return LinkConfigured() && masterParser_ != nullptr; }

bool TStoreTable::ViewRestricted() const { return Filtered() || LinkInForce(); }

std::vector<uint8_t> TStoreTable::AdmittedRecords() {
    std::vector<uint8_t> admitted(static_cast<size_t>(store_->RecordCount()), 1);
    if (LinkInForce()) admitted = masterParser_->EvaluateAll();
    if (Filtered()) {
        // The text is parsed again on every rebuild: Filter and FilterOptions
        // are plain values that take effect here.
        filterParser_ = ParseFilter(Filter());
        const std::vector<uint8_t> verdict = filterParser_->EvaluateAll();
        for (size_t r = 0; r < admitted.size(); ++r) admitted[r] &= verdict[r];
    }
    return admitted;
}

bool TStoreTable::RecordPassesView(int32_t physRecNo) {
    const uint8_t* image = store_->Record(physRecNo);
    if (LinkInForce() && !masterParser_->EvaluateRecord(image)) return false;
    if (Filtered() && filterParser_ && !filterParser_->EvaluateRecord(image)) return false;
    return true;
}

// The filter in force (filterParser_) is replaced only by a text that parsed
// in full, so a text that fails leaves the previous filter, and the view and
// the check of posted records that follow from it.
std::unique_ptr<TSearchParser> TStoreTable::ParseFilter(const std::string& text) {
    auto parser = std::make_unique<TSearchParser>(Conditions());
    parser->SetExpression(text, FilterOptions());
    return parser;
}

// While the filter is in force a new text is parsed at once and refused when
// it fails; like FilterOptions, it takes effect when the view is next built.
void TStoreTable::SetFilter(const std::string& text) {
    if (TableOpen() && Filtered()) ParseFilter(text);
    TDataSet::SetFilter(text);
}

void TStoreTable::SetFiltered(bool value) {
    PostPendingChange();
    TDataSet::SetFiltered(value);
    // Unfiltered, no filter is in force: one turned on with a text that fails
    // admits every record, as the view it leaves does.
    if (!value) filterParser_.reset();
    if (!TableOpen()) return;
    if (value) filterParser_ = ParseFilter(Filter());
    BuildView();
    LoadCurrentAndRefresh();
}

bool TStoreTable::FindRecord(bool restart, bool goForward) {
    CheckActive();
    CheckBrowseMode();
    if (restart) {
        // Partial comparison only when the options allow it and the text ends
        // in "*" before its last character (the closing quote).
        const std::string& text = Filter();
        TFilterOptions options = FilterOptions() | foNoPartialCompare;
        if (!(FilterOptions() & foNoPartialCompare) && text.size() >= 2 && text[text.size() - 2] == '*')
            options = FilterOptions();
        if (!findParser_) findParser_ = std::make_unique<TSearchParser>(Conditions());
        findParser_->SetExpression(text, options);
        const std::vector<uint8_t> verdict = findParser_->EvaluateAll();
        findHits_.clear();
        int pos = 0;
        view_->ForEach([&](int32_t physRecNo) {
            if (verdict[static_cast<size_t>(physRecNo)]) findHits_.push_back(pos);
            ++pos;
        });
        findPos_ = findHits_.empty() ? -1 : (goForward ? 0 : static_cast<int>(findHits_.size()) - 1);
    } else if (findPos_ >= 0) {
        const int next = findPos_ + (goForward ? 1 : -1);
        if (next < 0 || next >= static_cast<int>(findHits_.size())) {
            SetFound(false);
            return false;
        }
        findPos_ = next;
    }
    const bool answer = findPos_ >= 0 && findPos_ < static_cast<int>(findHits_.size()) &&
                        findHits_[static_cast<size_t>(findPos_)] < view_->Size();
    if (answer) {
        Notify(BeforeScroll);
        viewPos_ = findHits_[static_cast<size_t>(findPos_)];
        LoadCurrentAndRefresh();
        Notify(AfterScroll);
    }
    SetFound(answer);
    return answer;
}

void TStoreTable::SetMasterSource(TDataSource* source) {
    if (source) {
        // A source on this table, or on a table whose chain of masters leads
        // back here, would make the link circular.
        TDataSet* ds = source->DataSet();
        for (int guard = 0; ds && guard < 1000; ++guard) {
            if (ds == this) throw Exception("TStoreTable.SetDataSource - Invalid DataSource");
            TDataSource* up = ds->GetDataSource();
            ds = up ? up->DataSet() : nullptr;
        }
    }
    masterLink_.OnMasterChange = [this] { MasterChanged(); };
    masterLink_.OnMasterDisable = [this] { MasterDisabled(); };
    masterLink_.SetDataSource(source);
}

void TStoreTable::SetMasterFields(const std::string& names) {
    masterLink_.FieldNames = names;
    if (masterLink_.Active()) MasterChanged();
}

namespace {

// Numbers and dates that the filter language's number token cannot read in
// full (exponents, dates with times) are carried over as quoted text, which
// the field's own conversion reads back exactly.
bool PlainNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
    return true;
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

void TStoreTable::BuildMasterCondition() {
    std::string text;
    const std::vector<TField*> fields = masterLink_.Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField& master = *fields[i];
        const TField& detail = GetIndexField(static_cast<int>(i));
        const std::string name = detail.FieldName();
        std::string value;
        if (!master.IsNull()) {
            const std::string shown = master.AsString();
            if (IsTextType(detail.DataType()))
                value = Quoted(shown);
            else if (!shown.empty())
                value = PlainNumber(shown) ? shown : Quoted(shown);
        }
        if (value.empty() || value == "''")
            text += i == 0 ? "(" + name + " IS NULL )" : " and (" + name + " IS NULL)";
        else
            text += i == 0 ? "(" + name + " = " + value + ")" : " and (" + name + " = " + value + ")";
    }
    auto parser = std::make_unique<TSearchParser>(Conditions());
    parser->SetExpression(text, 0);
    masterParser_ = std::move(parser);
    masterCondition_ = text;
}

void TStoreTable::MasterChanged() {
    if (!TableOpen() || !LinkConfigured()) return;
    PostPendingChange();
    BuildMasterCondition();
    BuildView();
    LoadCurrentAndRefresh();
}

void TStoreTable::MasterDisabled() {
    PostPendingChange();
    masterParser_.reset();
    masterCondition_.clear();
    if (!TableOpen()) return;
    BuildView();
    LoadCurrentAndRefresh();
}

}  // namespace store
