// The letters, driven as a person would: "&Brief" on each page, the
// conversation with the word processor (a recorder), its read-backs, the
// message when it cannot be started, and the document Writer is handed.
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "AppWindowFixture.h"
#include "RecordingServer.h"
#include "WriterServer.h"

namespace {

// Hands the program a server whose record outlives the letter.
class Forward : public office::AutomationServer {
public:
    // Keeps only a reference, so the recorder must outlive every Forward handed out; the fixture's
    // recorder_ member does, and a reset of it in StartWithRecorder is seen by every Forward.
    explicit Forward(office::RecordingServer& to) : to_(to) {}
    office::Value Get(const std::string& p) override { return to_.Get(p); }
    void Put(const std::string& p, const office::Value& v) override { to_.Put(p, v); }
    void Call(const std::string& p, const std::vector<office::NamedArg>& a) override { to_.Call(p, a); }
    // Release is passed on as well, so the recorder logs the "release" line that both expected
    // letter bodies end with.
    void Release() override { to_.Release(); }

private:
    office::RecordingServer& to_;
};

// The private address runs from vorname to geschlecht and the business address from firma to gort.
// A default Contact leaves every field an empty QString, which is what the empty-group cases
// expect.
struct Contact {
    QString vorname, nachname, anschrift, plz, ort, geschlecht;
    QString firma, abteilung, ganschrift, gplz, gort;
};

// Fills only the private fields, each converted from UTF-8 so umlauts and ß survive. The business
// fields stay empty.
Contact Private(const char* vorname, const char* nachname, const char* anschrift, const char* plz, const char* ort,
                const char* geschlecht) {
    Contact k;
    k.vorname = QString::fromUtf8(vorname), k.nachname = QString::fromUtf8(nachname);
    k.anschrift = QString::fromUtf8(anschrift), k.plz = QString::fromUtf8(plz), k.ort = QString::fromUtf8(ort);
    k.geschlecht = QString::fromUtf8(geschlecht);
    return k;
}

// The conversation as the word processor's documentation spells it.
QStringList CommonStart(int alignment, int split, int viewType, bool isHeader) {
    // Expected calls up to the body. alignment is the header's paragraph alignment: 0 for the
    // private letter, 1 for the business one. The other three arguments are the recorder's
    // read-backs, which decide the optional steps below.
    QStringList c{QStringLiteral("put Visible = true"), QStringLiteral("call Documents.Add()"),
                  QStringLiteral("get ActiveWindow.View.SplitSpecial")};
    // A pane is closed only when SplitSpecial reads back nonzero. For example, split 2 adds this
    // close.
    if (split != 0) c << QStringLiteral("call ActiveWindow.Panes(2).Close()");
    c << QStringLiteral("get ActiveWindow.ActivePane.View.Type");
    // The view is switched to type 3 only when it read back as 1, 2 or 5. A read of 3 or 4 leaves
    // it as it is.
    if (viewType == 1 || viewType == 2 || viewType == 5) c << QStringLiteral("put ActiveWindow.ActivePane.View.Type = 3");
    // After the empty header text, the footer is reached with SeekView 10 when IsHeader read true
    // and with 9 otherwise. The footer line is then typed and the view returns to 0.
    c << QStringLiteral("put ActiveWindow.ActivePane.View.SeekView = 9") << QStringLiteral("put Selection.Font.Name = \"Times New Roman\"")
      << QStringLiteral("put Selection.Font.Size = 12") << QStringLiteral("put Selection.Font.Bold = true")
      << QStringLiteral("put Selection.ParagraphFormat.Alignment = %1").arg(alignment)
      << QStringLiteral("call Selection.TypeText(Text=\"\")") << QStringLiteral("get Selection.HeaderFooter.IsHeader")
      << QStringLiteral("put ActiveWindow.ActivePane.View.SeekView = %1").arg(isHeader ? 10 : 9)
      << QStringLiteral("call Selection.TypeText(Text=\"Pellar Professional  -  https://www.pellar-professional.example\")")
      << QStringLiteral("put ActiveWindow.ActivePane.View.SeekView = 0");
    return c;
}

// One TypeText call as the recorder writes it, with the text placed verbatim between the quotes.
QString Text(const QString& t) { return QStringLiteral("call Selection.TypeText(Text=\"%1\")").arg(t); }
// n TypeParagraph calls; n = 0 gives an empty list.
QStringList Paragraphs(int n) {
    QStringList c;
    for (int i = 0; i < n; ++i) c << QStringLiteral("call Selection.TypeParagraph()");
    return c;
}
// Always three puts in the order name, size, bold, with bold written as the word true or false.
QStringList Font(const char* name, int size, bool bold) {
    return {QStringLiteral("put Selection.Font.Name = \"%1\"").arg(QLatin1String(name)),
            QStringLiteral("put Selection.Font.Size = %1").arg(size),
            QStringLiteral("put Selection.Font.Bold = %1").arg(bold ? QStringLiteral("true") : QStringLiteral("false"))};
}

// Name line, street, two breaks, city in bold 12-point, four breaks, then the subject in 10-point
// Arial. After three more breaks comes the salutation with the first name in plain 12-point, then
// the release. The subject and salutation are passed in because they come from the language file.
QStringList PrivateBody(const Contact& k, const QString& betreff, const QString& salutation) {
    return QStringList{Text(k.vorname + QLatin1Char(' ') + k.nachname)} + Paragraphs(1) + QStringList{Text(k.anschrift)} +
           Paragraphs(2) + Font("Times New Roman", 12, true) + QStringList{Text(k.plz + QLatin1Char(' ') + k.ort)} +
           Paragraphs(4) + Font("Arial", 10, false) + QStringList{Text(betreff)} + Paragraphs(3) +
           Font("Times New Roman", 12, false) + QStringList{Text(salutation + QLatin1Char(' ') + k.vorname)} +
           QStringList{QStringLiteral("release")};
}

// Company, department and street each end with one break, followed by the bold city line and the
// Arial subject. The subject is the fixed word "Betreff", and only the release follows it.
QStringList BusinessBody(const Contact& k) {
    return QStringList{Text(k.firma)} + Paragraphs(1) + QStringList{Text(k.abteilung)} + Paragraphs(1) +
           QStringList{Text(k.ganschrift)} + Paragraphs(2) + Font("Times New Roman", 12, true) +
           QStringList{Text(k.gplz + QLatin1Char(' ') + k.gort)} + Paragraphs(4) + Font("Arial", 10, false) +
           QStringList{Text(QStringLiteral("Betreff")), QStringLiteral("release")};
}

// A paragraph of the written document: its text, alignment and runs with
// the font each run is in ("" where the document's own font is used).
struct OdtParagraph {
    // align is the fo:text-align of the paragraph's style, or empty when that style was not seen.
    QString text, align;
    QList<QPair<QString, QString>> runs;  // text, "name size weight"
};
// Paragraphs sorted by the story they appear in.
struct Odt {
    QList<OdtParagraph> header, footer, body;
};

// Gives an empty string for an absent attribute, so a style without a font size leaves a gap in
// its "name size weight" text.
QString Attr(const QXmlStreamReader& r, const char* name) { return r.attributes().value(QLatin1String(name)).toString(); }

// Works in one pass over the flat document. Style elements, which come before the content, record
// a font text and an alignment under their style name. Paragraphs and spans then look these up by
// text:style-name. story says where paragraphs go; it stays null until a header, footer or
// office:text element is entered, so paragraphs before that are dropped.
Odt ParseOdt(const QByteArray& xml) {
    QMap<QString, QString> fonts, aligns;
    Odt odt;
    QList<OdtParagraph>* story = nullptr;
    QXmlStreamReader r(xml);
    // span holds the font of the open span and is cleared at the span's end, so text outside any
    // span records "".
    QString styleName, span;
    bool inParagraph = false;
    while (!r.atEnd()) {
        r.readNext();
        // The local name without prefix, so text:p and office:text are told apart by namespace
        // where needed.
        const QStringView name = r.name();
        if (r.isStartElement()) {
            // Properties elements attach to the most recent style element; styleName is not reset
            // when that style ends.
            if (name == u"style") styleName = Attr(r, "style:name");
            if (name == u"text-properties")
                fonts[styleName] = Attr(r, "style:font-name") + QLatin1Char(' ') + Attr(r, "fo:font-size") +
                                   QLatin1Char(' ') + Attr(r, "fo:font-weight");
            if (name == u"paragraph-properties") aligns[styleName] = Attr(r, "fo:text-align");
            if (name == u"header") story = &odt.header;
            if (name == u"footer") story = &odt.footer;
            // office:text marks the body. text:p shares the local name prefix but has the text
            // namespace, so it does not match here.
            if (name == u"text" && r.namespaceUri().endsWith(u"office:1.0")) story = &odt.body;
            if (name == u"p") inParagraph = true;
            // Each paragraph starts empty. Its text and runs are appended from the character data
            // that follows.
            if (name == u"p" && story) story->append(OdtParagraph{QString(), aligns.value(Attr(r, "text:style-name")), {}});
            if (name == u"span") span = fonts.value(Attr(r, "text:style-name"));
            // Each text:s adds exactly one space, whatever its count attribute says.
            if (name == u"s" && story) {
                story->last().text += QLatin1Char(' ');
                story->last().runs.append({QStringLiteral(" "), span});
            }
        } else if (r.isEndElement() && name == u"span") {
            span.clear();
        } else if (r.isEndElement() && name == u"p") {
            // Character data between paragraphs, such as indentation whitespace, is not collected.
            inParagraph = false;
        } else if (r.isCharacters() && inParagraph && story) {
            // Text goes to the last paragraph of the current story, recorded as a run in the
            // current span's font.
            story->last().text += r.text();
            story->last().runs.append({r.text().toString(), span});
        }
    }
    return odt;
}

QStringList Texts(const QList<OdtParagraph>& paragraphs) {
    QStringList t;
    for (const auto& p : paragraphs) t << p.text;
    return t;
}

// Finds the first run containing text. "missing" means no run matched, which keeps it apart from
// "", meaning a run without a span font.
QString FontOf(const OdtParagraph& p, const QString& text) {
    for (const auto& run : p.runs)
        if (run.first.contains(text)) return run.second;
    return QStringLiteral("missing");
}

}  // namespace

class LetterTest : public AppWindowFixture {
    Q_OBJECT

    office::RecordingServer recorder_;
    // Ordered log of language reads ("read key") and server creations ("create id"). It lets a
    // test check that every text is read before the word processor is created.
    QStringList events_;
    // The PATH at start, restored in each cleanup, because FakeWriter and aMissingWriterIsNamed
    // replace it.
    QByteArray path_;

    void StartWithRecorder() {
        // Clears calls and any read-back values an earlier test set before the program is started.
        recorder_ = office::RecordingServer();
        Start([this](AppContext& app) {
            // Every server the program creates is a Forward onto the one recorder, and each
            // creation is logged with its id.
            app.createOleObject = [this](const std::string& id) -> std::unique_ptr<office::AutomationServer> {
                events_ << QStringLiteral("create ") + QString::fromStdString(id);
                return std::make_unique<Forward>(recorder_);
            };
            // Logs every key the program reads from its language file, in order.
            app.language.observer = [this](const std::string& key) { events_ << QStringLiteral("read ") + FromAnsi(key); };
        });
    }
    QStringList Calls() {
        QStringList c;
        for (const auto& line : recorder_.calls) c << QString::fromStdString(line);
        return c;
    }
    void Add(const Contact& k) {
        // Maps each Contact field to the form field name AddContact fills.
        AddContact({{"pvornachname", k.vorname}, {"pnachname", k.nachname}, {"panschrift", k.anschrift},
                    {"pplz", k.plz}, {"port", k.ort}, {"geschlecht", k.geschlecht}, {"gfirma", k.firma},
                    {"gabteilung", k.abteilung}, {"ganschrift", k.ganschrift}, {"gplz", k.gplz}, {"gort", k.gort}});
    }
    void ShowPage(QWidget* page) { M().adresse->setCurrentWidget(page); }
    // Each letter starts from an empty record, an empty event list and no log file, so what
    // follows reflects only this click of SpeedButton15 on the page shown.
    void Letter(QWidget* page) {
        ShowPage(page);
        recorder_.calls.clear();
        events_.clear();
        QFile::remove(QStringLiteral("marbelt.log"));
        M().SpeedButton15->click();
    }
    // A stand-in for Writer on a PATH of its own: it copies the template it
    // is handed and exits with `status`.
    void FakeWriter(const char* name, int status) {
        QDir().mkpath(QStringLiteral("bin"));
        const QString script = QStringLiteral("bin/") + QLatin1String(name);
        // With --version the script exits at once with status. Otherwise it writes its arguments
        // one per line to args in the current folder, copies its second argument to letter.fodt,
        // and exits with status. Only %1 and %2 are replaced by arg, so the shell's %s stays.
        WriteFile(script, QStringLiteral("#!/bin/sh\n[ \"$1\" = --version ] && exit %1\nprintf '%s\\n' \"$@\" > \"%2/args\"\n"
                                         "/bin/cp \"$2\" \"%2/letter.fodt\"\nexit %1\n")
                              .arg(status).arg(QDir::currentPath()).toUtf8());
        // The owner-only execute bit lets the shell run the script.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's bin folder becomes the whole PATH, so it is the only program by that name
        // that can be found. TMPDIR points at tmp here so the test can inspect what is left there.
        qputenv("PATH", (QDir::currentPath() + QStringLiteral("/bin")).toUtf8());
        qputenv("TMPDIR", (QDir::currentPath() + QStringLiteral("/tmp")).toUtf8());
        QDir().mkpath(QStringLiteral("tmp"));
    }
    // Waits for the detached stand-in to have copied the template.
    static QByteArray HandedOver() {
        // Polls up to 200 × 50 ms, that is 10 s, for args. It then waits 200 ms more, because the
        // script writes args before it copies the template.
        for (int i = 0; i < 200 && !QFile::exists(QStringLiteral("args")); ++i) QTest::qWait(50);
        QTest::qWait(200);
        return ReadAll(QStringLiteral("letter.fodt"));
    }

private slots:
    void initTestCase() { path_ = qgetenv("PATH"); }
    void init() { SetUpFolder(); }
    void cleanup() {
        // Restored before TearDown so the next test starts with the real PATH and no TMPDIR.
        qputenv("PATH", path_);
        qunsetenv("TMPDIR");
        TearDown();
    }

    void thePrivateLetterSalutesByTheExactSex() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Ini("Log=An\r\nSprache=Deutsch.lng\r\n");
        StartWithRecorder();
        const struct {
            const char* sex;
            const char* salutation;
        } cases[] = {{"Männlich", "Lieber"}, {"männlich", "Liebe"}, {"Male", "Liebe"}, {"Weiblich", "Liebe"}, {"", "Liebe"}};
        for (const auto& c : cases) {
            const Contact k = Private("Jürgen", "Weiß", "Hauptstraße 5", "12345", "Köln", c.sex);
            Add(k);
            Letter(M().Privat);
            // CommonStart(0, 0, 3, true) is what the reset recorder's read-backs lead to: a
            // left-aligned header, no pane closed, the view kept and the footer reached with 10.
            QCOMPARE(Calls(), CommonStart(0, 0, 3, true) + PrivateBody(k, QStringLiteral("Betreff"), QString::fromUtf8(c.salutation)));
            // Log=An in the settings makes each letter leave this one log message.
            QCOMPARE(LogMessages(), QStringList(QStringLiteral("Adresse in Word geladen")));
            // The language texts come before the word processor.
            QCOMPARE(events_, (QStringList{QStringLiteral("read adr_betreff"), QStringLiteral("read adr_sgeherr"),
                                           QStringLiteral("read adr_sgefrau"), QStringLiteral("create Word.Application")}));
        }
        // A language chosen since the start counts at the next letter.
        InstallLanguage(QStringLiteral("English.lng"));
        // The English file installed after the start is read at this letter, not at the next
        // restart.
        Letter(M().Privat);
        // Counting from the end of PrivateBody: release is 1, salutation 2, font puts 3 to 5,
        // breaks 6 to 8, so the subject is 9th from last and the salutation 2nd.
        QCOMPARE(Calls().mid(Calls().size() - 9, 1), QStringList(Text(QStringLiteral("Subject"))));
        QCOMPARE(Calls().at(Calls().size() - 2), Text(QStringLiteral("Dear Jürgen")));
    }

    void theBusinessLetterAndTheEmptyGroup() {
        InstallLanguageBeforeStart(QStringLiteral("English.lng"));
        StartWithRecorder();
        // An empty group: every field an empty text, the lines stay.
        Letter(M().Geschaftlich);
        // The business letter centres its header, so alignment is 1. The empty contact still
        // yields every TypeText, each with an empty text.
        QCOMPARE(Calls(), CommonStart(1, 0, 3, true) + BusinessBody(Contact{}));
        Letter(M().Privat);
        // The English salutation with an empty first name types "Dear " with the trailing space.
        QCOMPARE(Calls(), CommonStart(0, 0, 3, true) + PrivateBody(Contact{}, QStringLiteral("Subject"), QStringLiteral("Dear")));
        Contact k{};
        // The & in the company name reaches TypeText unchanged.
        k.firma = QStringLiteral("Müller & Söhne"), k.abteilung = QStringLiteral("Einkauf"), k.ganschrift = QStringLiteral("Am Markt 1");
        k.gplz = QStringLiteral("80331"), k.gort = QStringLiteral("München");
        Add(k);
        Letter(M().Geschaftlich);
        // "Betreff" whatever the language; no language text is read.
        QCOMPARE(Calls(), CommonStart(1, 0, 3, true) + BusinessBody(k));
        QCOMPARE(events_, QStringList(QStringLiteral("create Word.Application")));
        // Without Log=An in the settings, no log file is written.
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.log")));
    }

    void theReadBacksDecide() {
        StartWithRecorder();
        const struct {
            int split, type;
            bool header;
        } cases[] = {{0, 3, true}, {1, 3, true}, {2, 1, true}, {0, 2, false}, {0, 5, true}, {0, 4, false}};
        for (const auto& c : cases) {
            // Each case sets all three read-backs, and the expected list is built from the same
            // values. For example, {2, 1, true} adds the pane close and the view switch, while {0,
            // 4, false} adds neither and reaches the footer with 9.
            recorder_.splitSpecial = c.split, recorder_.viewType = c.type, recorder_.isHeader = c.header;
            Letter(M().Geschaftlich);
            QCOMPARE(Calls(), CommonStart(1, c.split, c.type, c.header) + BusinessBody(Contact{}));
        }
    }

    void theOtherPagesWriteNoLetter() {
        Ini("Log=An\r\n");
        StartWithRecorder();
        // On these two pages the letter button does nothing: there are no calls and no language
        // reads, and no log is written even though logging is on.
        for (QWidget* page : {M().Personlich, M().sonstiges}) {
            Letter(page);
            QVERIFY(Calls().isEmpty());
            QVERIFY(events_.isEmpty());
            QVERIFY(!QFile::exists(QStringLiteral("marbelt.log")));
        }
    }

    void aMissingWriterIsNamed() {
        Ini("Log=An\r\n");
        // Started without the recorder, so the program looks for the word processor on the PATH.
        Start();
        const QString message = QStringLiteral(
            "LibreOffice Writer konnte nicht gestartet werden! Prüfen Sie bitte nach, ob LibreOffice Writer installiert ist!");
        // Not on the PATH, and one that ends at once with an error.
        qputenv("PATH", QByteArray("/nonexistent"));
        // Nothing on this PATH can be run, which gives the message box.
        Letter(M().Privat);
        QCOMPARE(boxes_, QStringList(message));
        // With status 1 even the --version probe fails, so the same message follows.
        FakeWriter("soffice", 1);
        Letter(M().Privat);
        QCOMPARE(boxes_, QStringList({message, message}));
        QVERIFY(errors_.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.log")));
        // No args file means the script was never called beyond --version. The empty tmp folder
        // means no template was left behind.
        QVERIFY(!QFile::exists(QStringLiteral("args")));
        QVERIFY(QDir(QStringLiteral("tmp")).isEmpty());
    }

    void writerIsHandedTheLetterAsATemplate() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Ini("Log=An\r\nSprache=Deutsch.lng\r\n");
        // Looked up before FakeWriter replaces the PATH, for the check against the real program at
        // the end.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        Start();
        // Only lowriter is on the PATH now, and it succeeds.
        FakeWriter("lowriter", 0);
        Add(Private("Jürgen", "Weiß", "Hauptstraße 5", "12345", "Köln", "Männlich"));
        Letter(M().Privat);
        const QByteArray xml = HandedOver();
        QVERIFY(boxes_.isEmpty());
        QVERIFY(errors_.isEmpty());
        QCOMPARE(LogMessages(), QStringList(QStringLiteral("Adresse in Word geladen")));
        // Started with -n on a template in a private folder.
        const QStringList args = QString::fromUtf8(ReadAll(QStringLiteral("args"))).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], QStringLiteral("-n"));
        // The template lies in its own folder under TMPDIR, and the check that follows requires
        // that folder to be unreadable by group and others.
        QVERIFY(args[1].startsWith(QDir::currentPath() + QStringLiteral("/tmp/pellar-brief-")));
        QCOMPARE(QFileInfo(QFileInfo(args[1]).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QVERIFY(xml.contains("office:mimetype=\"application/vnd.oasis.opendocument.text\""));

        const Odt odt = ParseOdt(xml);
        // The body mirrors the typed sequence as eleven paragraphs. The two breaks after the
        // street leave one empty paragraph (index 2), the four after the city three (4 to 6), and
        // the three after the subject two (8 and 9).
        QCOMPARE(Texts(odt.body), (QStringList{QStringLiteral("Jürgen Weiß"), QStringLiteral("Hauptstraße 5"), QString(),
                                               QStringLiteral("12345 Köln"), QString(), QString(), QString(),
                                               QStringLiteral("Betreff"), QString(), QString(), QStringLiteral("Lieber Jürgen")}));
        QCOMPARE(Texts(odt.footer), QStringList(QStringLiteral("Pellar Professional  -  https://www.pellar-professional.example")));
        QCOMPARE(Texts(odt.header), QStringList(QString()));
        // The private header is a single empty paragraph aligned to the start.
        QCOMPARE(odt.header[0].align, QStringLiteral("start"));
        // The name is typed before any font put, so its run has no span font.
        QCOMPARE(FontOf(odt.body[0], QStringLiteral("Jürgen")), QString());  // the document's own font
        // The font puts become span styles whose attributes read "name size weight", for example
        // "12pt" and "bold".
        QCOMPARE(FontOf(odt.body[3], QStringLiteral("12345")), QStringLiteral("Times New Roman 12pt bold"));
        QCOMPARE(FontOf(odt.body[7], QStringLiteral("Betreff")), QStringLiteral("Arial 10pt normal"));
        QCOMPARE(FontOf(odt.body[10], QStringLiteral("Lieber")), QStringLiteral("Times New Roman 12pt normal"));

        // The business letter centres its header.
        QFile::remove(QStringLiteral("args"));
        QFile::remove(QStringLiteral("letter.fodt"));
        Letter(M().Geschaftlich);
        QCOMPARE(ParseOdt(HandedOver()).header[0].align, QStringLiteral("center"));

        // Writer itself reads the same text.
        qputenv("PATH", path_);
        if (soffice.isEmpty()) QSKIP("soffice is not installed (apt-get install libreoffice-writer): Writer's reading not checked");
        WriteFile(QStringLiteral("private.fodt"), xml);
        QProcess convert;
        // A user profile under the test folder and a headless run convert the saved private letter
        // to UTF-8 text in out.
        convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + QDir::currentPath() + QStringLiteral("/lo"),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                                QStringLiteral("--outdir"), QStringLiteral("out"), QStringLiteral("private.fodt")});
        // Allows the conversion up to two minutes.
        QVERIFY(convert.waitForFinished(120000));
        QString text = QString::fromUtf8(ReadAll(QStringLiteral("out/private.txt")));
        // Drops a leading byte order mark so the first line compares equal.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        // After CR LF is turned into LF, the first eleven lines must match the parsed body
        // paragraphs, so the parser reads the document as the real program does.
        QCOMPARE(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')).mid(0, 11), Texts(odt.body));
    }
};

QTEST_MAIN(LetterTest)
#include "letter_test.moc"
