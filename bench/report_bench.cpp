// report_bench: how long the printed group takes, the PDF of a group of N
// address records (every shown field filled, a comment of 300 characters)
// written through the report renderer, as the preview and "Als PDF
// speichern" draw it. Runs offscreen; prints "pdf N seconds bytes", or runs
// through Google Benchmark with --benchmark.
//   report_bench [N] [--benchmark]
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "AddressBook.h"
#include "AddressReport.h"
#include "AddressSchema.h"
#include "store/StoreTable.h"

namespace {

// The group "Bench", written through the engine in one go (the address
// book writes each contact at once, which would be the bulk of the time).
void FillGroup(int n) {
    store::TStoreTable table;
    table.SetTableName("Bench");
    address::AddAddressFieldDefs(table.FieldDefs);
    table.CreateTable();
    table.Open();
    const std::string comment(300, 'x');
    for (int i = 0; i < n; ++i) {
        table.Insert();
        for (const report::ReportRow& row : report::kAddressRows) {
            table.FieldByName(row.field).SetAsString(row.boxWidth > 0 ? comment : std::string(row.field) + std::to_string(i));
            if (row.second) table.FieldByName(row.second).SetAsString("Ort " + std::to_string(i));
        }
        table.Post();
    }
    table.Close();
}

report::AddressReport Report() {
    report::AddressReport r;
    r.title = QStringLiteral("Pellar Professional (Version: 3.0)");
    for (size_t i = 0; i < report::kRowCount; ++i) r.labels[int(i)] = QString::fromLatin1(report::kAddressRows[i].labelKey);
    return r;
}

double WritePdf(address::AddressBook& book, const QString& file) {
    const auto start = std::chrono::steady_clock::now();
    QPdfWriter writer(file);
    report::AddressReport::SetUpPage(writer);
    Report().Print(writer, book);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int n = 1000;
    bool viaBenchmark = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark") == 0) viaBenchmark = true;
        else if (argv[i][0] != '-') n = std::atoi(argv[i]);
    }
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    FillGroup(n);
    address::AddressBook book;
    book.OpenGroup("Bench");
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));
    if (viaBenchmark) {
        benchmark::RegisterBenchmark("pdf", [&](benchmark::State& state) {
            for (auto _ : state) WritePdf(book, file);
        })->Arg(n)->Unit(benchmark::kMillisecond);
        int bargc = 1;
        benchmark::Initialize(&bargc, argv);
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }
    const double seconds = WritePdf(book, file);
    std::printf("pdf %d %.3f %lld\n", n, seconds, static_cast<long long>(QFileInfo(file).size()));
    book.Close();
    return 0;
}
