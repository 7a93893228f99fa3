// The index orders the engine keeps, compared after every change of a long
// random run (adds, updates, deletes, many equal keys and NULLs) with a
// plain model of the upkeep: arrays shifted by position, the halving search
// over them. A faster order structure must not drift from it. The model
// shares the engine's comparator, so every order is also checked against a
// comparison written here from the values the test stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "HalvingSearch.h"
#include "IndexOrder.h"
#include "RecordCompare.h"
#include "TestSupport.h"

using namespace store;
using namespace testing_support;

// Two orders share their memory, as the orders of a table do; blocks freed
// by one are taken up by the other, and a record that one of them lost must
// not be found through a block the other now holds.
TEST(IndexOrderBlocks, BehaveLikePlainArraysSharingMemory) {
    std::mt19937 rng(11);
    auto memory = std::make_shared<OrderMemory>();
    IndexOrder orders[2] = {IndexOrder(memory), IndexOrder(memory)};
    std::vector<int32_t> models[2];
    int32_t next = 0;
    for (int step = 0; step < 40000; ++step) {
        const int which = static_cast<int>(rng() % 2);
        IndexOrder& order = orders[which];
        std::vector<int32_t>& model = models[which];
        const int op = static_cast<int>(rng() % 10);
        if (op < 6 || model.empty()) {
            const int32_t pos = static_cast<int32_t>(rng() % (model.size() + 1));
            order.Insert(pos, next);
            model.insert(model.begin() + pos, next++);
        } else if (op < 8) {
            const int32_t pos = static_cast<int32_t>(rng() % model.size());
            order.Erase(pos);
            model.erase(model.begin() + pos);
        } else if (op < 9) {
            // A deleted record's slot taken over by the table's last record.
            const int32_t pos = static_cast<int32_t>(rng() % model.size());
            order.Set(pos, next);
            model[static_cast<size_t>(pos)] = next++;
        } else {
            const int32_t from = static_cast<int32_t>(rng() % model.size());
            const int32_t to = static_cast<int32_t>(rng() % (model.size() + 1));
            order.Move(from, to);
            const int32_t v = model[static_cast<size_t>(from)];
            model.erase(model.begin() + from);
            model.insert(model.begin() + (to > from ? to - 1 : to), v);
        }
        // A burst of erases now and then empties blocks, which frees them.
        if (step % 5000 == 4999) {
            for (int k = 0; k < 3000 && !model.empty(); ++k) {
                const int32_t pos = static_cast<int32_t>(rng() % model.size());
                order.Erase(pos);
                model.erase(model.begin() + pos);
            }
        }
        if (step % 997 == 0 || step > 39900) {
            for (int w = 0; w < 2; ++w) {
                ASSERT_EQ(orders[w].ToVector(), models[w]) << step;
                for (size_t i = 0; i < models[w].size(); i += 37)
                    ASSERT_EQ(orders[w].PositionOf(models[w][i]), static_cast<int32_t>(i));
                // Every value ever used is either in this order where the
                // model has it, or not found.
                for (int32_t v = 0; v < next; v += 53) {
                    const auto it = std::find(models[w].begin(), models[w].end(), v);
                    ASSERT_EQ(orders[w].PositionOf(v),
                              it == models[w].end() ? -1 : static_cast<int32_t>(it - models[w].begin()))
                        << v;
                }
            }
        }
    }
    // Reloading an order from a list keeps the other as it was.
    orders[0].Assign({5, 3, 1});
    EXPECT_EQ(orders[0].ToVector(), (std::vector<int32_t>{5, 3, 1}));
    EXPECT_EQ(orders[0].PositionOf(1), 2);
    EXPECT_EQ(orders[1].ToVector(), models[1]);
}

namespace {

// The values the test gave a record; an empty text is stored as NULL.
struct Row {
    std::string name, ort;
    int32_t zahl = 0;
    int32_t id = 0;
};

// Windows-1252 upper case as the engine's case-insensitive order takes it:
// a-z, the accented small letters from 0xE0 (not 0xF7, the division sign)
// and the four small letters whose capitals lie below 0xC0.
uint8_t Upper(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 32);
    switch (c) {
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9E: return 0x8E;
        case 0xFF: return 0x9F;
        default: return c;
    }
}

// NULL (the empty text) before every text, then byte by byte as unsigned
// values, a shorter text before its continuations.
int CompareText(const std::string& a, const std::string& b, bool ignoreCase) {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    for (size_t i = 0;; ++i) {
        uint8_t ca = i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
        uint8_t cb = i < b.size() ? static_cast<uint8_t>(b[i]) : 0;
        if (ignoreCase) {
            ca = Upper(ca);
            cb = Upper(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int CompareNumber(int32_t a, int32_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

// One field of an index as the test defines it.
struct KeyPart {
    enum Field { kName, kOrt, kZahl, kId } field;
    bool descending = false;
    bool ignoreCase = false;
};

int CompareRows(const Row& a, const Row& b, const std::vector<KeyPart>& parts) {
    for (const KeyPart& k : parts) {
        int r = 0;
        switch (k.field) {
            case KeyPart::kName: r = CompareText(a.name, b.name, k.ignoreCase); break;
            case KeyPart::kOrt: r = CompareText(a.ort, b.ort, k.ignoreCase); break;
            case KeyPart::kZahl: r = CompareNumber(a.zahl, b.zahl); break;
            case KeyPart::kId: r = CompareNumber(a.id, b.id); break;
        }
        if (r != 0) return k.descending ? -r : r;  // NULLs go last in a descending field
    }
    return 0;
}

struct ModelIndex {
    IndexHeaderType header;
    std::vector<int32_t> order;
};

class UpkeepModel {
public:
    UpkeepModel(TStoreTable& table) : table_(table) {
        headers_ = table.FieldHeaders();
        layout_ = RecordLayout::Compute(headers_, 2.0);
        comparator_ = std::make_unique<RecordComparator>(headers_, layout_);
        for (int i = 0; i < table.IndexCount(); ++i) {
            const auto info = table.GetIndexInfo(i);
            ModelIndex m;
            m.header.name = info.name;
            m.header.allCaseInsensitive = info.allCaseInsensitive;
            m.header.allDescending = info.allDescending;
            for (const auto& f : info.fields) {
                m.header.fieldNumbers.push_back(table.InternalGetFieldNo(f));
                auto in = [&](const std::vector<std::string>& list) {
                    return std::find(list.begin(), list.end(), f) != list.end();
                };
                m.header.ascending.push_back(in(info.descFields) ? 0 : 1);
                m.header.caseInsensitive.push_back(in(info.caseInsFields) ? 1 : 0);
            }
            m.order = table.GetIndexOrder(i);
            indexes_.push_back(std::move(m));
        }
        for (int32_t r = 0; r < table.TableRecordCount(); ++r) images_.push_back(Image(r));
    }

    void Added(const Row& row) {
        rows_.push_back(row);
        const int32_t p = static_cast<int32_t>(images_.size());
        const std::vector<uint8_t> image = Image(p);
        for (auto& m : indexes_) {
            int32_t pos = Search(m, image.data());
            if (pos < 0) pos = 0;
            m.order.insert(m.order.begin() + pos, p);
        }
        images_.push_back(image);
    }
    void Updated(int32_t p, const Row& row) {
        rows_[static_cast<size_t>(p)] = row;
        const std::vector<uint8_t> image = Image(p);
        for (auto& m : indexes_) {
            const int32_t w = static_cast<int32_t>(std::find(m.order.begin(), m.order.end(), p) - m.order.begin());
            const int32_t pos = Search(m, image.data());
            if (pos == w || pos == w + 1 || pos < 0) continue;
            m.order.erase(m.order.begin() + w);
            m.order.insert(m.order.begin() + (pos > w ? pos - 1 : pos), p);
        }
        images_[static_cast<size_t>(p)] = image;
    }
    void Deleted(int32_t p) {
        const int32_t last = static_cast<int32_t>(images_.size()) - 1;
        for (auto& m : indexes_) {
            m.order.erase(std::find(m.order.begin(), m.order.end(), p));
            if (p < last) *std::find(m.order.begin(), m.order.end(), last) = p;
        }
        images_[static_cast<size_t>(p)] = images_.back();
        images_.pop_back();
        rows_[static_cast<size_t>(p)] = rows_.back();  // the last record takes the freed slot
        rows_.pop_back();
    }
    void Check(int step, const std::map<std::string, std::vector<KeyPart>>& definitions) {
        for (int i = 0; i < static_cast<int>(indexes_.size()); ++i) {
            const std::string& name = indexes_[static_cast<size_t>(i)].header.name;
            const std::vector<int32_t> order = table_.GetIndexOrder(i);
            ASSERT_EQ(order, indexes_[static_cast<size_t>(i)].order) << "index " << name << " after step " << step;
            const auto definition = definitions.find(name);
            ASSERT_NE(definition, definitions.end()) << "no comparison written for index " << name;
            ASSERT_EQ(order.size(), rows_.size());
            for (size_t k = 1; k < order.size(); ++k) {
                const Row& a = rows_[static_cast<size_t>(order[k - 1])];
                const Row& b = rows_[static_cast<size_t>(order[k])];
                ASSERT_LE(CompareRows(a, b, definition->second), 0)
                    << "index " << name << " after step " << step << ": \"" << a.name << "\"/\"" << a.ort << "\"/"
                    << a.zahl << "/" << a.id << " before \"" << b.name << "\"/\"" << b.ort << "\"/" << b.zahl << "/"
                    << b.id;
            }
        }
    }

private:
    std::vector<uint8_t> Image(int32_t p) {
        const uint8_t* image = table_.RecordImage(p);
        return std::vector<uint8_t>(image, image + layout_.recordLength);
    }
    int32_t Search(const ModelIndex& m, const uint8_t* key) {
        return HalvingSearch(static_cast<int32_t>(m.order.size()), [&](int32_t pos) {
            return -comparator_->Compare(images_[static_cast<size_t>(m.order[static_cast<size_t>(pos)])].data(), key,
                                         m.header);
        });
    }

    TStoreTable& table_;
    std::vector<FieldHeaderType> headers_;
    RecordLayout layout_;
    std::unique_ptr<RecordComparator> comparator_;
    std::vector<ModelIndex> indexes_;
    std::vector<std::vector<uint8_t>> images_;
    std::vector<Row> rows_;  // by physRecNo, as the test stored them
};

}  // namespace

TEST(IndexUpkeep, MatchesThePlainModelOverALongRandomRun) {
    TempDir dir;
    auto clock = std::make_shared<FakeClock>();
    auto table = MakeTable(dir, "r", clock);
    CreatePeopleTable(*table);
    table->Open();
    table->AddIndex("Both", "Name;Zahl", "Name", "Zahl", 0);
    // NULLs at the end of a descending order, and the key field after a
    // field that is often NULL.
    table->AddIndex("OrtDown", "Ort", "", "Ort", 0);
    table->AddIndex("OrtId", "Ort;ID", "", "", 0);
    table->SetIndexName("Both");
    using K = KeyPart;
    const std::map<std::string, std::vector<KeyPart>> definitions = {
        {"@id", {{K::kId}}},
        {"@Name", {{K::kName}}},
        {"@Ort", {{K::kOrt}}},
        {"@Zahl", {{K::kZahl}}},
        {"Both", {{K::kName, false, true}, {K::kZahl, true, false}}},
        {"OrtDown", {{K::kOrt, true, false}}},
        {"OrtId", {{K::kOrt}, {K::kId}}},
    };
    UpkeepModel model(*table);
    std::mt19937 rng(5);
    // Umlauts and a letter whose capital lies below 0xC0 keep the case
    // rule honest beyond ASCII.
    const char* names[] = {"", "a", "B", "b", "Meier", "meier", "Z", "\xE4x", "\xC4X", "\x9A" "a", "\x8A" "A", "\xF7"};
    const char* orte[] = {"", "Bonn", "Wien", "bonn"};
    Row row;
    auto fill = [&] {
        row.name = names[rng() % 12];
        row.ort = orte[rng() % 4];
        row.zahl = static_cast<int32_t>(rng() % 4);
        table->FieldByName("Name").SetAsString(row.name);
        table->FieldByName("Ort").SetAsString(row.ort);
        table->FieldByName("Zahl").SetAsInteger(row.zahl);
    };
    auto posted = [&] {
        row.id = static_cast<int32_t>(table->FieldByName("ID").AsInteger());
        return row;
    };
    for (int step = 0; step < 3500; ++step) {
        clock->now += 2000;  // every change on its own: all indexes are kept
        const int op = static_cast<int>(rng() % 10);
        const int count = table->RecordCount();
        if (op < 6 || count == 0) {
            table->Insert();
            fill();
            table->Post();
            model.Added(posted());
        } else if (op < 8) {
            table->SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(count)));
            const int32_t p = table->PhysRecNo();
            table->Edit();
            fill();
            table->Post();
            model.Updated(p, posted());
        } else {
            table->SetRecNo(1 + static_cast<int>(rng() % static_cast<unsigned>(count)));
            const int32_t p = table->PhysRecNo();
            table->Delete();
            model.Deleted(p);
        }
        if (step % 50 == 0 || step > 3480) model.Check(step, definitions);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(table->TableRecordCount(), 1000);  // past the size threshold too
}
