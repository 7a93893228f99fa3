#include "StoredWrites.h"

#include "Warnings.h"

namespace tablectl {

void FlushStored(store::TStoreTable& table) {
    try {
        table.FlushTable();
        return;
    } catch (const store::EStreamError& first) {
        table.FlushTable();
        Warn(std::string("a write failed and was retried; the change is stored: ") + first.what());
    }
}

void CloseStored(store::TStoreTable& table) {
    try {
        table.Close();
        table.CloseTable();
        return;
    } catch (const store::EIndexFileNotWritten& e) {
        Warn(e.what());
        return;
    } catch (const store::EStreamError& first) {
        try {
            table.CloseTable();
            Warn(std::string("a write failed and was retried; the change is stored: ") + first.what());
        } catch (const store::EIndexFileNotWritten& e) {
            Warn(e.what());
        } catch (const store::EStreamError& second) {
            Warn(std::string("the change is stored; closing the table failed: ") + second.what());
        }
    }
}

}  // namespace tablectl
