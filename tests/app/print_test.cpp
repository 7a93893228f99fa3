// Printing the group, driven as a person would: the print button, the
// preview, "Als PDF speichern", and the pages read back with pdftotext; and
// `marbelt --print-pdf` without windows.
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QProcess>

#include "AppWindowFixture.h"
#include "print.h"

namespace {

// The text of each page (pdftotext ends every page with a form feed).
QStringList PdfPages(const QString& file) {
    // Runs pdftotext with "-" as output, so the text comes back on stdout; a timeout or a non-zero
    // exit yields a single page reading "pdftotext failed", so page-count checks fail with that
    // text.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {QStringLiteral("pdftotext failed")};
    // pdftotext ends every page with a form feed, so splitting leaves an empty tail: "A\fB\f"
    // splits into "A", "B" and "", and removing the last entry leaves two pages.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast();
    return pages;
}

// Collapses every run of whitespace to one space, so the column padding from -layout does not
// matter and checks can compare single-spaced text.
QString Simplified(const QString& page) { return page.simplified(); }

}  // namespace

class PrintTest : public AppWindowFixture {
    Q_OBJECT

    QString suggested_;

    // Each pair names a field and gives its value; fields left out are not passed on.
    void Add(const QList<QPair<const char*, QString>>& fields) { AddContact(fields); }
    // The print button; in the preview, "Als PDF speichern" into `file`.
    void PrintToPdf(const QString& file) {
        // The handler captures `previewed` by reference, so it is installed only for the click and
        // reset to nullptr afterwards, before this local goes away.
        bool previewed = false;
        answer_ = [&](QDialog& d) {
            // The save dialog opens from the preview's save action; its first selected file is
            // recorded as the suggested name before the test's own path replaces it.
            if (auto* ask = qobject_cast<QFileDialog*>(&d)) {
                suggested_ = QFileInfo(ask->selectedFiles().value(0)).fileName();
                // An absolute path under the current directory, so PdfPages can later read the
                // file by its relative name.
                ask->selectFile(QDir::current().absoluteFilePath(file));
                QMetaObject::invokeMethod(ask, "accept");
                return true;
            }
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&d)) {
                previewed = true;
                // CHECK records a missing or renamed action, and the `if` keeps the test from
                // dereferencing a null action in that case.
                auto* save = preview->findChild<QAction*>(QStringLiteral("savePdf"));
                CHECK(save && save->text() == QStringLiteral("Als PDF speichern"));
                if (save) save->trigger();
                // The preview is rejected once the PDF is saved, so nothing else is printed.
                d.reject();
                return true;
            }
            // Any other dialog is not answered here.
            return false;
        };
        M().SpeedButton8->click();
        answer_ = nullptr;
        // Fails if the click never showed a preview, for instance when printing stops before it.
        QVERIFY(previewed);
    }

private slots:
    void init() { SetUpFolder(); }
    void cleanup() { TearDown(); }

    // Each record gets its own page, carrying the header, its fields, the empty labelled boxes and
    // the page number.
    void threeRecordsGiveThreePages() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        const QString names[] = {QStringLiteral("Anna"), QStringLiteral("Jürgen"), QStringLiteral("Zoë")};
        for (const QString& n : names)
            Add({{"pvornachname", n}, {"pnachname", n + QStringLiteral("mann")}, {"port", QStringLiteral("Köln")},
                 {"gort", QStringLiteral("Graz")}, {"gebdatum", QStringLiteral("15.03.1980")}});
        PrintToPdf(QStringLiteral("gruppe.pdf"));
        QCOMPARE(suggested_, QStringLiteral("Default.pdf"));
        QVERIFY(errors_.isEmpty());
        const QStringList pages = PdfPages(QStringLiteral("gruppe.pdf"));
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString page = Simplified(pages[i]);
            for (const QString& text : {QStringLiteral("Pellar Professional (Version: 3.0)"), QStringLiteral("Vorname: ") + names[i],
                                        QStringLiteral("Nachname: ") + names[i] + QStringLiteral("mann"), QStringLiteral("Köln"),
                                        QStringLiteral("Graz"), QStringLiteral("Geburtsdatum: 15.03.1980"), QStringLiteral("Notizen:"),
                                        QStringLiteral("Kommentare:"), QStringLiteral("Hochzeitstag:")})
                QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" not in ") + page));
            // The page number comes last, so page i ends with i + 1: "1", "2" and "3".
            QVERIFY(page.endsWith(QString::number(i + 1)));
        }
    }

    void anEmptyGroupPrintsHeaderAndFooter() {
        Start();
        PrintToPdf(QStringLiteral("leer.pdf"));
        const QStringList pages = PdfPages(QStringLiteral("leer.pdf"));
        QCOMPARE(pages.size(), 1);
        // Even with no records, one page is printed, holding only the header and the page number.
        QCOMPARE(Simplified(pages[0]), QStringLiteral("Pellar Professional (Version: 3.0) 1"));
    }

    void aLongCommentIsCutAtTheBox() {
        Start();
        QString comment;
        // Each word such as "w001 " is five characters long, and the loop stops once the size
        // reaches 995, after 199 words; chop removes the trailing space, leaving 994 characters
        // that end in "w199".
        for (int i = 1; comment.size() < 1000 - 5; ++i) comment += QStringLiteral("w%1 ").arg(i, 3, 10, QLatin1Char('0'));
        comment.chop(1);
        Add({{"kommentar", comment}});
        PrintToPdf(QStringLiteral("lang.pdf"));
        const QString page = Simplified(PdfPages(QStringLiteral("lang.pdf")).value(0));
        QVERIFY(page.contains(QStringLiteral("w001 w002")));
        // The text stops inside the box: an early word shows, the last does not.
        QVERIFY(page.contains(QStringLiteral("w030")));
        // section(' ', -1) is the last word, "w199", which must be cut off.
        QVERIFY2(!page.contains(comment.section(QLatin1Char(' '), -1)), qPrintable(page));
        // Even "w150" is missing, so the cut falls well before the end of the text, not just at
        // the last word.
        QVERIFY(!page.contains(QStringLiteral("w150")));
    }

    void theLabelsFollowTheLanguageFile() {
        InstallLanguageBeforeStart(QStringLiteral("English.lng"));
        Start();
        Add({{"pvornachname", QStringLiteral("Ann")}, {"kommentar", QStringLiteral("Hi")}});
        // Copied at start: a language chosen since does not change them.
        InstallLanguage(QStringLiteral("Deutsch.lng"));
        PrintToPdf(QStringLiteral("en.pdf"));
        const QString page = Simplified(PdfPages(QStringLiteral("en.pdf")).value(0));
        QVERIFY(page.contains(QStringLiteral("First name: Ann")));
        QVERIFY(page.contains(QStringLiteral("Last name:")));
        QVERIFY(page.contains(QStringLiteral("Comments: Hi")));
        QVERIFY(page.contains(QStringLiteral("Notizen:")));
        QVERIFY(!page.contains(QStringLiteral("Vorname")));
    }

    void withoutALanguageFileTheLabelsReadZero() {
        Start();
        Add({{"pvornachname", QStringLiteral("Ann")}});
        PrintToPdf(QStringLiteral("null.pdf"));
        const QString page = Simplified(PdfPages(QStringLiteral("null.pdf")).value(0));
        QVERIFY(page.startsWith(QStringLiteral("Pellar Professional (Version: 3.0) 0 Ann Notizen: 0 0")));
        // The labels are printed as "0", and the count pins how many such zeros appear on the
        // page.
        QCOMPARE(page.count(QStringLiteral("0 ")), 29);
    }

    void printingFromTheTenthOfTwentyPrintsAllAndStaysOnTheLast() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        for (int i = 1; i <= 20; ++i) Add({{"pvornachname", QStringLiteral("Person%1").arg(i)}});
        M().SpeedButton1->click();
        for (int i = 1; i < 10; ++i) M().SpeedButton3->click();
        // After SpeedButton1 and nine clicks of SpeedButton3, the position counter reads 10.
        QCOMPARE(M().aktuell->text(), QStringLiteral("10"));
        PrintToPdf(QStringLiteral("zwanzig.pdf"));
        const QStringList pages = PdfPages(QStringLiteral("zwanzig.pdf"));
        QCOMPARE(pages.size(), 20);
        // The trailing space keeps "Person1" from also matching "Person10" to "Person19".
        for (int i = 0; i < 20; ++i) QVERIFY(Simplified(pages[i]).contains(QStringLiteral("Vorname: Person%1 ").arg(i + 1)));
        // After printing, the table is left on the last record and the form shows it, while the
        // counters still read 10 of 20.
        QCOMPARE(App().book.RecNo(), 20);
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Person20"));
        QCOMPARE(M().aktuell->text(), QStringLiteral("10"));
        QCOMPARE(M().gesamt->text(), QStringLiteral("20"));
    }

    void aFileThatCannotBeWrittenIsReported() {
        Start();
        // The folder "fehlt" does not exist, so the file cannot be created, and exactly one error
        // naming its absolute path is expected.
        PrintToPdf(QStringLiteral("fehlt/x.pdf"));
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_[0].startsWith(QDir::current().absoluteFilePath(QStringLiteral("fehlt/x.pdf kann nicht geschrieben werden"))));
    }

    void printingWithoutWindows() {
        // Logging is switched on, so the final check shows that the windowless runs leave no log
        // file.
        Ini("Log=An\r\n");
        Start();
        Add({{"pvornachname", QStringLiteral("Anna")}});
        App().book.CreateGroup("Kunden");
        Add({{"pvornachname", QStringLiteral("Kunde1")}});
        Add({{"pvornachname", QStringLiteral("Kunde2")}});
        // The book is closed before a separate process reads the same folder.
        App().book.Close();
        auto run = [](const QStringList& args) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Without QT_QPA_PLATFORM and DISPLAY the child has no display, so --print-pdf has to
            // work without windows.
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("DISPLAY"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(MARBELT_PROGRAM), args);
            p.waitForFinished(60000);
            return qMakePair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
        };
        QCOMPARE(run({QStringLiteral("--print-pdf"), QStringLiteral("start.pdf")}).first, 0);
        QStringList pages = PdfPages(QStringLiteral("start.pdf"));
        QCOMPARE(pages.size(), 1);
        QVERIFY(Simplified(pages[0]).contains(QStringLiteral("Anna")));
        // --group selects "Kunden", which holds two records, so two pages are expected with Kunde2
        // on the second.
        QCOMPARE(run({QStringLiteral("--print-pdf"), QStringLiteral("kunden.pdf"), QStringLiteral("--group"), QStringLiteral("Kunden")}).first, 0);
        pages = PdfPages(QStringLiteral("kunden.pdf"));
        QCOMPARE(pages.size(), 2);
        QVERIFY(Simplified(pages[1]).contains(QStringLiteral("Kunde2")));
        const auto unknown = run({QStringLiteral("--print-pdf"), QStringLiteral("x.pdf"), QStringLiteral("--group"), QStringLiteral("Nix")});
        // An unknown group ends with status 2 and a message on stderr.
        QCOMPARE(unknown.first, 2);
        QVERIFY(unknown.second.contains(QStringLiteral("marbelt: no group named \"Nix\"")));
        const auto unwritable = run({QStringLiteral("--print-pdf"), QStringLiteral("fehlt/x.pdf")});
        // An unwritable target also ends with status 2, and the message names the path as it was
        // given.
        QCOMPARE(unwritable.first, 2);
        QVERIFY(unwritable.second.contains(QStringLiteral("marbelt: cannot write fehlt/x.pdf")));
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.log")));
    }
};

QTEST_MAIN(PrintTest)
#include "print_test.moc"
