// The age of a contact and the about box, driven as a person would.
#include "AppWindowFixture.h"

class AgeAboutTest : public AppWindowFixture {
    Q_OBJECT

private slots:
    // Each test starts with SetUpFolder and ends with TearDown, so settings and contacts written
    // by one test are set up anew for the next.
    void init() { SetUpFolder(); }
    void cleanup() { TearDown(); }

    // ------------------------------------------------------------ age

    void theAgeButton() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        // The lambda adds a contact with the given birth date and clears results_ and errors_, so
        // each check sees only the output of this one press of the age button.
        auto age = [&](const QString& birth) {
            AddContact({{"gebdatum", birth}});
            results_.clear();
            errors_.clear();
            M().SpeedButton16->click();
        };
        age(QStringLiteral("15.03.1980"));
        // Years 2026 − 1980 give 46; months 12 − 3 give 9, less one because the ninth comes before
        // the fifteenth, which leaves 8.
        QCOMPARE(results_, QStringList(QStringLiteral("Alter : 46 Jahre und 8 Monate")));
        age(QStringLiteral("20.11.2026"));
        QCOMPARE(results_, QStringList(QStringLiteral("Alter : unter einem Monat")));
        age(QStringLiteral("10.12.2026"));
        QCOMPARE(results_, QStringList(QStringLiteral("Alter : das Geburtsdatum liegt in der Zukunft")));
        // An impossible day gives an error text that quotes the input, and no result.
        age(QStringLiteral("31.02.1980"));
        QVERIFY(results_.isEmpty());
        QCOMPARE(errors_, QStringList(QStringLiteral("'31.02.1980' ist kein gültiges Datum")));
        // An empty birth date shows neither a result nor an error.
        age(QString());
        QVERIFY(results_.isEmpty());
        QVERIFY(errors_.isEmpty());
        // The words are read anew at every click.
        InstallLanguage(QStringLiteral("English.lng"));
        // The English file takes effect at the next click, without a restart.
        age(QStringLiteral("09.12.2025"));
        QCOMPARE(results_, QStringList(QStringLiteral("Age : 1 years")));
        // Naming a language file that does not exist makes every word read as 0, so only the
        // numbers remain: two full months give "0 : 2 0".
        App().settings.Write("Sprache", "fehlt.lng");
        age(QStringLiteral("09.10.2026"));
        QCOMPARE(results_, QStringList(QStringLiteral("0 : 2 0")));
        // The user's date order decides.
        App().locale = [] { return QLocale(QLocale::English, QLocale::UnitedStates); };
        // Under a US locale the date is read month first. The missing language file set above
        // still turns every word into 0, leaving label, years and their word, the joining word,
        // then months and their word.
        QCOMPARE(Main().AlterBeiGeburtstag(QStringLiteral("3/15/1980")), QStringLiteral("0 : 46 0 0 8 0"));
    }

    // ShortDateFormat reduces a locale's short date to a field order and one separator; the C
    // locale yields the same as German.
    void shortDateFormatsOfLocales() {
        const struct {
            QLocale locale;
            address::DateFormat::Order order;
            char separator;
        } cases[] = {
            {QLocale::c(), address::DateFormat::DMY, '.'},
            {QLocale(QLocale::German, QLocale::Germany), address::DateFormat::DMY, '.'},
            {QLocale(QLocale::English, QLocale::UnitedStates), address::DateFormat::MDY, '/'},
            {QLocale(QLocale::English, QLocale::UnitedKingdom), address::DateFormat::DMY, '/'},
            {QLocale(QLocale::Swedish, QLocale::Sweden), address::DateFormat::YMD, '-'},
        };
        for (const auto& c : cases) {
            const address::DateFormat f = ShortDateFormat(c.locale);
            QCOMPARE(f.order, c.order);
            QCOMPARE(f.separator, c.separator);
        }
    }

    // ------------------------------------------------------------ about box

    void theAboutBox() {
        Start();
        Tabout_pellar_form& about = *Wins().about;
        // The version label reads 0 until the box is shown; the handler below finds it filled in.
        QCOMPARE(about.Form().version->text(), QStringLiteral("0"));
        QCOMPARE(about.windowTitle(), QStringLiteral("Info über Pellar Professional"));
        QVERIFY(!about.Form().copy->text().isEmpty());
        bool shown = false;
        // The handler acts only on the about box and returns false for any other dialog. It uses
        // CHECK rather than QCOMPARE because Qt's test macros end in a plain return, which does
        // not fit a lambda returning bool.
        answer_ = [&](QDialog& d) {
            if (&d != &about) return false;
            shown = true;
            CHECK_EQ(about.Form().version->text(), QStringLiteral("Version: 3.0"));
            QTest::mouseClick(about.Form().Label5, Qt::LeftButton);
            QTest::mouseClick(about.Form().Label3, Qt::LeftButton);
            CHECK(about.isVisible());
            // Deactivating the window, as a click outside it would, hides the box and so ends the
            // modal check.
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&about, &deactivate);  // a click elsewhere
            CHECK(!about.isVisible());
            return true;
        };
        M().SpeedButton9->click();
        QVERIFY(shown);
        // The addresses the box shows are the ones it opens.
        QCOMPARE(about.Form().Label5->text(), QStringLiteral("https://www.pellar-professional.example"));
        QCOMPARE(about.Form().Label3->text(), QStringLiteral("info@pellar-professional.example"));
        // opened_ holds, in click order, what the two label clicks asked to open: the web label as
        // written, then the mail label as a mailto link whose subject carries the program name and
        // the version.
        QCOMPARE(opened_, QStringList({QStringLiteral("https://www.pellar-professional.example"),
                                       QStringLiteral("mailto:info@pellar-professional.example"
                                                      "?subject=Pellar Professional - Version: 3.0")}));
        QCOMPARE(Main().VersionText(), QStringLiteral("Version: 3.0"));
    }
};

QTEST_MAIN(AgeAboutTest)
#include "age_about_test.moc"
