// CSV files as Google Contacts, Thunderbird and Outlook write them, built
// from their documented headers, each row with every kind of value those
// programs have: which column goes where, what each contact holds, what is
// reported as having no field; and the mapping the preview may change.
#include <gtest/gtest.h>

#include <map>

#include "Csv.h"
#include "CsvMapping.h"

namespace {

using address::Contact;
using Fields = std::map<std::string, std::string>;

Fields NonEmpty(const Contact& c) {
    Fields fields;
    for (int i = 0; i < address::TextFieldCount(); ++i)
        if (!c.values[static_cast<size_t>(i)].empty()) fields[address::TextFieldName(i)] = c.values[static_cast<size_t>(i)];
    return fields;
}

std::string Target(const address::CsvFile& file, const std::string& header) {
    for (const auto& column : file.columns)
        if (column.header == header) return column.field;
    ADD_FAILURE() << "no column " << header;
    return "?";
}

struct Expected {
    Fields fields;
    std::vector<std::string> unmapped;
};

void ExpectContacts(const address::CsvFile& file, const std::vector<Expected>& expected) {
    const std::vector<Contact> contacts = address::CsvContacts(file);
    ASSERT_EQ(contacts.size(), expected.size());
    for (size_t i = 0; i < contacts.size(); ++i) {
        SCOPED_TRACE("contact " + std::to_string(i + 1));
        EXPECT_EQ(NonEmpty(contacts[i]), expected[i].fields);
        EXPECT_EQ(contacts[i].unmapped, expected[i].unmapped);
    }
}

// Google's export as it was written until 2023: types in "- Type" columns,
// several values of one kind in a cell, "* " before the primary one, every
// contact in "* myContacts".
const char* const kGoogleHeader =
    "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,Family Name Yomi,"
    "Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,Gender,Location,Billing Information,"
    "Directory Server,Mileage,Occupation,Hobby,Sensitivity,Priority,Subject,Notes,Language,Photo,Group Membership,"
    "E-mail 1 - Type,E-mail 1 - Value,E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,"
    "Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,Phone 3 - Value,Address 1 - Type,Address 1 - Formatted,"
    "Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Address 1 - Extended Address,Address 2 - Type,Address 2 - Formatted,Address 2 - Street,"
    "Address 2 - City,Address 2 - PO Box,Address 2 - Region,Address 2 - Postal Code,Address 2 - Country,"
    "Address 2 - Extended Address,Organization 1 - Type,Organization 1 - Name,Organization 1 - Yomi Name,"
    "Organization 1 - Title,Organization 1 - Department,Organization 1 - Symbol,Organization 1 - Location,"
    "Organization 1 - Job Description,Relation 1 - Type,Relation 1 - Value,Relation 2 - Type,Relation 2 - Value,"
    "Website 1 - Type,Website 1 - Value,Website 2 - Type,Website 2 - Value,Event 1 - Type,Event 1 - Value\r\n";

std::string GoogleFile() {
    return std::string(kGoogleHeader) +
           // names, a middle name, nickname, ISO birthday, gender, a note with a
           // line break, a label of the person's own, two e-mail kinds (two
           // work addresses in one cell), mobile, home and work fax phones,
           // home and work addresses, organization with title, spouse and two
           // children, two web sites, an anniversary
           "J\xC3\xBCrgen Karl M\xC3\xBCller,J\xC3\xBCrgen,Karl,M\xC3\xBCller,,,,,,,,Jogi,,,1979-11-05,male,,,,,,,,,,"
           "\"Erste Zeile\nZweite, mit Komma\",,,* myContacts ::: Familie,* Home,juergen@example.de,Work,"
           "j.mueller@firma.example ::: jm@firma.example,Mobile,0170 5555,Home,030 1234,Work Fax,030 9999,"
           "Home,\"Hauptstra\xC3\x9F" "e 1\nBerlin\",Hauptstra\xC3\x9F" "e 1,Berlin,,Berlin,10115,Deutschland,Hinterhaus,"
           "Work,,Am Markt 2,K\xC3\xB6ln,Postfach 7,NRW,50667,Deutschland,,"
           ",Stra\xC3\x9F" "enbau AG,,Planer,Planung,,,,Spouse,Anna M\xC3\xBCller,Child,Ben ::: Clara,"
           "Home Page,https://mueller.example,Work,https://firma.example,Anniversary,2001-06-12\r\n"
           // only the whole name, a birthday without a year, an untyped
           // e-mail, a work phone and a pager, an address given only as
           // formatted text, a picture
           "Ada Lovelace,,,,,,,,,,,,,,--12-10,female,,,,,,,,,,,,https://lh3.example/photo.jpg,* myContacts,"
           "Other,ada@example.org,,,Work,+44 20 1234,Pager,999,,,,\"12 St James's Square, London\",,,,,,,,,,,,,,,,"
           ",,,,,,,,,,,,,,,,,,\r\n"
           // a company: a main number, two untyped phones (the second finds no
           // free field), an address of another kind, a relation of no kind we
           // keep, a web site of another kind
           ",,,,,,,,,,,,,,,,,,,,,,,,,,,,* myContacts,,,,,Main,0221 100,Other,0221 200 ::: 0221 300,,,Other,,"
           "Ringstra\xC3\x9F" "e 9,Bonn,,,53111,,,,,,,,,,,,,B\xC3\xBCro Schmidt GmbH,,,,,,,Friend,Eva,,,Blog,"
           "https://blog.example,,,,\r\n";
}

TEST(GoogleCsv, ValuesGoWhereTheirTypeColumnSays) {
    const address::CsvFile file = address::ReadCsvFile(GoogleFile());
    EXPECT_EQ(file.layout, address::CsvLayout::google);
    EXPECT_EQ(Target(file, "Name"), address::kCsvFullName);
    EXPECT_EQ(Target(file, "Given Name"), "pvornachname");
    EXPECT_EQ(Target(file, "Additional Name"), "pvornachname");
    EXPECT_EQ(Target(file, "Phone 1 - Type"), address::kCsvTypeColumn);
    EXPECT_EQ(Target(file, "Phone 1 - Value"), address::kCsvByType);
    EXPECT_EQ(Target(file, "Address 2 - Postal Code"), address::kCsvByType);
    EXPECT_EQ(Target(file, "Organization 1 - Name"), "gfirma");
    EXPECT_EQ(Target(file, "Organization 1 - Title"), "");
    EXPECT_EQ(Target(file, "Group Membership"), "");
    ExpectContacts(file,
                   {{{{"pvornachname", "Jürgen Karl"},
                      {"pnachname", "Müller"},
                      {"pspitzname", "Jogi"},
                      {"gebdatum", "05.11.1979"},
                      {"geschlecht", "male"},
                      {"kommentar", "Erste Zeile\nZweite, mit Komma"},
                      {"pemail", "juergen@example.de"},
                      {"gemail", "j.mueller@firma.example"},
                      {"pmobiltelefon", "0170 5555"},
                      {"ptelefon", "030 1234"},
                      {"gtelefax", "030 9999"},
                      {"panschrift", "Hinterhaus, Hauptstraße 1"},
                      {"port", "Berlin"},
                      {"pbundesland", "Berlin"},
                      {"pplz", "10115"},
                      {"pland", "Deutschland"},
                      {"ganschrift", "Postfach 7, Am Markt 2"},
                      {"gort", "Köln"},
                      {"gbundesland", "NRW"},
                      {"gplz", "50667"},
                      {"gland", "Deutschland"},
                      {"gfirma", "Straßenbau AG"},
                      {"gabteilung", "Planung"},
                      {"ehepartner", "Anna Müller"},
                      {"kinder", "Ben, Clara"},
                      {"pwebseite", "https://mueller.example"},
                      {"gwebseite", "https://firma.example"},
                      {"hochzeitstag", "12.06.2001"}},
                     {"Group Membership: Familie", "E-mail 2 - Value: jm@firma.example", "Organization 1 - Title: Planer"}},
                    {{{"pvornachname", "Ada"},
                      {"pnachname", "Lovelace"},
                      {"gebdatum", "10.12."},
                      {"geschlecht", "female"},
                      {"pemail", "ada@example.org"},
                      {"gtelefon", "+44 20 1234"},
                      {"panschrift", "12 St James's Square, London"}},
                     {"Photo: https://lh3.example/photo.jpg", "Phone 2 - Value: 999"}},
                    {{{"ptelefon", "0221 100"},
                      {"gtelefon", "0221 200"},
                      {"panschrift", "Ringstraße 9"},
                      {"port", "Bonn"},
                      {"pplz", "53111"},
                      {"gfirma", "Büro Schmidt GmbH"},
                      {"pwebseite", "https://blog.example"}},
                     {"Phone 2 - Value: 0221 300", "Relation 1 - Value: Eva"}}});
    EXPECT_EQ(address::UnmappedCsvColumns(file),
              (std::vector<std::string>{"Photo", "Group Membership", "Organization 1 - Title"}));
}

// The layout Google writes since 2023: "First Name", "- Label" columns,
// "Organization Name", "Labels".
TEST(GoogleCsv, TheCurrentLayoutWithLabels) {
    const address::CsvFile file = address::ReadCsvFile(
        "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,"
        "Name Suffix,Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,"
        "Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,"
        "Phone 2 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
        "Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
        "Address 1 - Extended Address,Website 1 - Label,Website 1 - Value,Event 1 - Label,Event 1 - Value,"
        "Relation 1 - Label,Relation 1 - Value\n"
        "Robert,,Smith,,,,Dr.,,Bob,,Acme,Manager,R&D,--03-07,\"Two\nlines\",,* myContacts,* Work,"
        "rob@acme.example ::: bob@mail.example,Mobile,+1 415 555 0134,Work Mobile,+1 415 555 0199,Home,,"
        "12 Elm St,Springfield,,CA,94110,US,,Profile,https://bob.example,Birthday,1970-01-02,Wife,Alice\n"
        "Ewa,,Nowak,,,,,,,,,,,1.6.2001,,,,,ewa@example.pl,Home Fax,22 111,,,Work,,ul. Polna 3,Warszawa,,,00-950,"
        "Polska,,,,Anniversary,31.02.2000,,\n");
    EXPECT_EQ(file.layout, address::CsvLayout::google);
    EXPECT_EQ(Target(file, "Organization Name"), "gfirma");
    EXPECT_EQ(Target(file, "E-mail 1 - Label"), address::kCsvTypeColumn);
    ExpectContacts(file,
                   {{{{"pvornachname", "Robert"},
                      {"pnachname", "Smith"},
                      {"pspitzname", "Bob"},
                      {"gfirma", "Acme"},
                      {"gabteilung", "R&D"},
                      {"gebdatum", "07.03."},
                      {"kommentar", "Two\nlines"},
                      {"gemail", "rob@acme.example"},
                      {"pmobiltelefon", "+1 415 555 0134"},
                      {"gmobiltelefon", "+1 415 555 0199"},
                      {"panschrift", "12 Elm St"},
                      {"port", "Springfield"},
                      {"pbundesland", "CA"},
                      {"pplz", "94110"},
                      {"pland", "US"},
                      {"pwebseite", "https://bob.example"},
                      {"ehepartner", "Alice"}},
                     // the birthday column took the birth date first
                     {"Name Prefix: Dr.", "Organization Title: Manager", "E-mail 1 - Value: bob@mail.example",
                      "Event 1 - Value: 1970-01-02"}},
                    {{{"pvornachname", "Ewa"},
                      {"pnachname", "Nowak"},
                      {"gebdatum", "01.06.2001"},
                      {"pemail", "ewa@example.pl"},
                      {"ptelefax", "22 111"},
                      {"ganschrift", "ul. Polna 3"},
                      {"gort", "Warszawa"},
                      {"gplz", "00-950"},
                      {"gland", "Polska"},
                      // no day of the calendar: kept as the file had it
                      {"hochzeitstag", "31.02.2000"}},
                     {}}});
}

// Thunderbird's export, American words: a trailing comma on every line, the
// business web page first, the birth date in three columns, the display name
// standing in for a missing name.
TEST(ThunderbirdCsv, EnglishExport) {
    const address::CsvFile file = address::ReadCsvFile(
        "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
        "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
        "Home Country,Work Address,Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
        "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,"
        "Notes,\r\n"
        "John,Doe,John Doe,Johnny,john@home.example,john@work.example,jdoe,555-0100,555-0101,555-0102,555-0103,"
        "555-0104,1 Main St,Apt 2,Springfield,IL,62701,USA,2 Office Rd,Suite 5,Chicago,IL,60601,USA,Manager,Sales,"
        "Acme Inc.,https://acme.example,https://john.example,1972,1,3,Lieblingsfarbe blau,,,,\"Line one\r\nLine two\","
        "\r\n"
        ",,Firma Nur Anzeige,,info@x.example,,,,,,,,,,,,,,,,,,,,,,,,,,6,24,,,,,,\r\n"
        "Jahr,Allein,,,,,,,,,,,,,,,,,,,,,,,,,,,,1980,,,,,,,,\r\n");
    EXPECT_EQ(file.layout, address::CsvLayout::thunderbird);
    EXPECT_EQ(file.columns.size(), 37u);  // the empty column after the last comma is none
    EXPECT_EQ(Target(file, "Web Page 1"), "gwebseite");
    EXPECT_EQ(Target(file, "Birth Day"), address::kCsvBirthDay);
    ExpectContacts(file, {{{{"pvornachname", "John"},
                            {"pnachname", "Doe"},
                            {"pspitzname", "Johnny"},
                            {"pemail", "john@home.example"},
                            {"gemail", "john@work.example"},
                            {"gtelefon", "555-0100"},
                            {"ptelefon", "555-0101"},
                            {"gtelefax", "555-0102"},
                            {"pmobiltelefon", "555-0104"},
                            {"panschrift", "1 Main St, Apt 2"},
                            {"port", "Springfield"},
                            {"pbundesland", "IL"},
                            {"pplz", "62701"},
                            {"pland", "USA"},
                            {"ganschrift", "2 Office Rd, Suite 5"},
                            {"gort", "Chicago"},
                            {"gbundesland", "IL"},
                            {"gplz", "60601"},
                            {"gland", "USA"},
                            {"gabteilung", "Sales"},
                            {"gfirma", "Acme Inc."},
                            {"gwebseite", "https://acme.example"},
                            {"pwebseite", "https://john.example"},
                            {"gebdatum", "03.01.1972"},
                            {"kommentar", "Line one\nLine two"}},
                           {"Screen Name: jdoe", "Pager Number: 555-0103", "Job Title: Manager",
                            "Custom 1: Lieblingsfarbe blau"}},
                          {{{"pvornachname", "Firma Nur"},
                            {"pnachname", "Anzeige"},
                            {"pemail", "info@x.example"},
                            {"gebdatum", "24.06."}},
                           {}},
                          {{{"pvornachname", "Jahr"}, {"pnachname", "Allein"}}, {"Birth Year: 1980"}}});
}

// The German export: "Geburtstag" is the day of the month there.
TEST(ThunderbirdCsv, GermanExport) {
    const address::CsvFile file = address::ReadCsvFile(
        "Vorname,Nachname,Anzeigename,Spitzname,Prim\xC3\xA4re E-Mail-Adresse,Sekund\xC3\xA4re E-Mail-Adresse,"
        "Messenger-Name,Tel. dienstlich,Tel. privat,Fax-Nummer,Pager-Nummer,Mobil-Tel.-Nr.,Privat: Adresse,"
        "Privat: Adresse 2,Privat: Ort,Privat: Bundesland,Privat: PLZ,Privat: Land,Dienstlich: Adresse,"
        "Dienstlich: Adresse 2,Dienstlich: Ort,Dienstlich: Bundesland,Dienstlich: PLZ,Dienstlich: Land,Arbeitstitel,"
        "Abteilung,Organisation,Webseite 1,Webseite 2,Geburtsjahr,Geburtsmonat,Geburtstag,Benutzerdef. 1,"
        "Benutzerdef. 2,Benutzerdef. 3,Benutzerdef. 4,Notizen,\n"
        "Grete,Wei\xC3\x9F,Grete Wei\xC3\x9F,,grete@example.de,,,0711 2,0711 1,,,0171 3,Gartenweg 4,,Stuttgart,BW,"
        "70173,Deutschland,,,,,,,,,,,https://grete.example,1950,12,24,,,,,Kuchen,\n");
    EXPECT_EQ(file.layout, address::CsvLayout::thunderbird);
    ExpectContacts(file, {{{{"pvornachname", "Grete"},
                            {"pnachname", "Weiß"},
                            {"pemail", "grete@example.de"},
                            {"gtelefon", "0711 2"},
                            {"ptelefon", "0711 1"},
                            {"pmobiltelefon", "0171 3"},
                            {"panschrift", "Gartenweg 4"},
                            {"port", "Stuttgart"},
                            {"pbundesland", "BW"},
                            {"pplz", "70173"},
                            {"pland", "Deutschland"},
                            {"pwebseite", "https://grete.example"},
                            {"gebdatum", "24.12.1950"},
                            {"kommentar", "Kuchen"}},
                           {}}});
}

// Outlook: a middle name and a second street line joined to their field,
// the American date order, "0/0/00" for no birthday, and its bookkeeping
// columns named only as columns.
TEST(OutlookCsv, JoinsContinuedFieldsAndReadsItsDates) {
    const address::CsvFile file = address::ReadCsvFile(
        "First Name,Middle Name,Last Name,Title,Suffix,Company,Department,Job Title,Business Street,"
        "Business Street 2,Business City,Business State,Business Postal Code,Business Country/Region,Home Phone,"
        "Mobile Phone,E-mail Address,E-mail Type,E-mail Display Name,Birthday,Gender,Notes,Priority,Private,"
        "Sensitivity\r\n"
        "Jane,Q.,Doe,Ms.,,Contoso,IT,CTO,1 Microsoft Way,Floor 3,Redmond,WA,98052,United States,+1 425 555 0100,,"
        "jane@contoso.example,SMTP,Jane Doe (jane@contoso.example),5/11/1979,Female,,Normal,False,Normal\r\n"
        "Max,,Mustermann,,,,,,,,,,,,,,,,,0/0/00,Unspecified,,Normal,False,Normal\r\n");
    EXPECT_EQ(file.layout, address::CsvLayout::outlook);
    EXPECT_EQ(Target(file, "Business Street 2"), "ganschrift");
    ExpectContacts(file, {{{{"pvornachname", "Jane Q."},
                            {"pnachname", "Doe"},
                            {"gfirma", "Contoso"},
                            {"gabteilung", "IT"},
                            {"ganschrift", "1 Microsoft Way, Floor 3"},
                            {"gort", "Redmond"},
                            {"gbundesland", "WA"},
                            {"gplz", "98052"},
                            {"gland", "United States"},
                            {"ptelefon", "+1 425 555 0100"},
                            {"pemail", "jane@contoso.example"},
                            {"gebdatum", "11.05.1979"},
                            {"geschlecht", "Female"}},
                           {"Title: Ms.", "Job Title: CTO"}},
                          {{{"pvornachname", "Max"}, {"pnachname", "Mustermann"}, {"geschlecht", "Unspecified"}}, {}}});
    EXPECT_EQ(address::UnmappedCsvColumns(file),
              (std::vector<std::string>{"Title", "Job Title", "E-mail Type", "E-mail Display Name", "Priority",
                                        "Private", "Sensitivity"}));
}

// What the preview offers and what a changed mapping reads.
TEST(CsvMapping, ThePreviewChangesWhereAColumnGoes) {
    address::CsvFile file = address::ReadCsvFile(GoogleFile());
    const size_t phone = 34, title = 60;  // "Phone 1 - Value", "Organization 1 - Title"
    ASSERT_EQ(file.columns[phone].header, "Phone 1 - Value");
    ASSERT_EQ(file.columns[title].header, "Organization 1 - Title");
    const std::vector<std::string> choices = address::CsvTargetChoices(file, phone);
    ASSERT_GE(choices.size(), 3u);
    EXPECT_EQ(choices[0], "");
    EXPECT_EQ(choices[1], address::kCsvByType);
    EXPECT_EQ(choices.back(), "leer_15");
    EXPECT_EQ(std::count(choices.begin(), choices.end(), std::string("gtelefon")), 1);
    const std::vector<std::string> plain = address::CsvTargetChoices(file, 11);  // "Nickname"
    EXPECT_EQ(std::count(plain.begin(), plain.end(), std::string(address::kCsvByType)), 0);

    file.columns[phone].field = "gmobiltelefon";  // every first phone, whatever its type
    file.columns[title].field = "leer_01";
    file.columns[30].field = "";  // "E-mail 1 - Value": nicht übernehmen
    const std::vector<Contact> contacts = address::CsvContacts(file);
    EXPECT_EQ(contacts[0]["gmobiltelefon"], "0170 5555");
    EXPECT_EQ(contacts[0]["pmobiltelefon"], "");
    EXPECT_EQ(contacts[0]["leer_01"], "Planer");
    EXPECT_EQ(contacts[0]["pemail"], "");
    EXPECT_EQ(contacts[1]["gmobiltelefon"], "+44 20 1234");
    EXPECT_EQ(contacts[0].unmapped, (std::vector<std::string>{"Group Membership: Familie", "E-mail 1 - Value: juergen@example.de",
                                                              "E-mail 2 - Value: jm@firma.example"}));
    const auto unmapped = address::UnmappedCsvColumns(file);
    EXPECT_NE(std::find(unmapped.begin(), unmapped.end(), "E-mail 1 - Value"), unmapped.end());
    EXPECT_EQ(std::find(unmapped.begin(), unmapped.end(), "Organization 1 - Title"), unmapped.end());
}

}  // namespace
