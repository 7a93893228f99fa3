// Contacts in and out: vCard cards as phones, mail programs and other
// address books write them (each version's quirks written out byte by
// byte), the cards we write (exact bytes), round trips of every field
// through every format, CSV with other programs' headers, and the import
// into a group as one batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "CoreTestFolder.h"
#include "AddressSchema.h"
#include "Csv.h"
#include "GroupExchange.h"
#include "VCardReader.h"
#include "VCardSyntax.h"
#include "VCardWriter.h"

namespace {

using address::Contact;
using Fields = std::map<std::string, std::string>;

// One vCard file to read and what must come of it; the three vectors run in parallel, one entry
// per card in the file, in file order.
struct ReadCase {
    const char* name;
    std::string file;
    std::vector<Fields> contacts;             // the non-empty fields of each contact
    // For each card, the properties that found no field, as name, colon, space and value, in the
    // order the reader meets them.
    std::vector<std::vector<std::string>> unmapped;
    // For each card, whether a PHOTO was present and dropped.
    std::vector<bool> photo;
};

// Collects the non-empty text fields of a contact by schema name, so comparisons ignore empty
// fields and the field order.
Fields NonEmpty(const Contact& c) {
    Fields fields;
    for (int i = 0; i < address::TextFieldCount(); ++i)
        if (!c.values[static_cast<size_t>(i)].empty()) fields[address::TextFieldName(i)] = c.values[static_cast<size_t>(i)];
    return fields;
}

// Each case is a whole file as some program writes it, with the expected fields per card; the
// bytes are spelled with escapes so every encoding is exact.
std::vector<ReadCase> ReadCases() {
    // The cases cover Windows-1252 with quoted-printable soft breaks and =0D=0A read as a line
    // break; UTF-8 quoted-printable with a folded base64 photo that only sets photoIgnored; a 3.0
    // card with a byte order mark, LF endings, folding, backslash escapes and item groups whose
    // X-ABLabel picks the spouse field; two 4.0 cards whose children are joined with a comma while
    // extra RELATED and EMAIL values go to unmapped; and year-less birthdays, a UID kept in
    // leer_15 and too long values reported shortened with "...".
    return {
        {"outlook 2.1 in Windows-1252 with QUOTED-PRINTABLE and soft line breaks",
         "BEGIN:VCARD\r\nVERSION:2.1\r\n"
         "N;LANGUAGE=de;CHARSET=Windows-1252:M\xFCller;J\xFCrgen;Karl\r\n"
         "FN:J\xFCrgen M\xFCller\r\n"
         "ORG:Stra\xDF" "enbau AG;Planung\r\n"
         "TEL;HOME;VOICE:030 1234\r\n"
         "TEL;WORK;FAX:030 9999\r\n"
         "TEL;CELL:0170 5555\r\n"
         "ADR;HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1252:;;Hauptstra=DFe 1;Berlin;;10115;Deutschland\r\n"
         "NOTE;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0AZweite Zeile, mit Komma; und ein langer Text der hier um=\r\n"
         "gebrochen wird\r\n"
         "EMAIL;PREF;INTERNET:juergen@example.de\r\n"
         "X-MS-OL-DEFAULT-POSTAL-ADDRESS:1\r\n"
         "END:VCARD\r\n",
         {{{"pnachname", "Müller"}, {"pvornachname", "Jürgen Karl"}, {"gfirma", "Straßenbau AG"},
           {"gabteilung", "Planung"}, {"ptelefon", "030 1234"}, {"gtelefax", "030 9999"},
           {"pmobiltelefon", "0170 5555"}, {"panschrift", "Hauptstraße 1"}, {"port", "Berlin"}, {"pplz", "10115"},
           {"pland", "Deutschland"},
           {"kommentar", "Erste Zeile\nZweite Zeile, mit Komma; und ein langer Text der hier umgebrochen wird"},
           {"pemail", "juergen@example.de"}}},
         {{"X-MS-OL-DEFAULT-POSTAL-ADDRESS: 1"}},
         {false}},
        {"2.1 from a phone: UTF-8 QUOTED-PRINTABLE, bare types, a base64 photo",
         "BEGIN:VCARD\nVERSION:2.1\n"
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=96zt=C3=BCrk;Ay=C5=9Fe;;;\n"
         "TEL;CELL;PREF:+49 171 2345\n"
         "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\n"
         " /2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4n\n"
         "\n"
         "END:VCARD\n",
         {{{"pnachname", "Öztürk"}, {"pvornachname", "Ayşe"}, {"pmobiltelefon", "+49 171 2345"}}},
         {{}},
         {true}},
        {"Apple 3.0: BOM, LF, folding, escapes, item groups with labels",
         "\xEF\xBB\xBF" "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Apple Inc.//macOS 14.0//EN\n"
         "N:Dubois;Ren\xC3\xA9" "e;;Dr.;\nFN:Dr. Ren\xC3\xA9" "e Dubois\nNICKNAME:Ren\xC3\xA9\n"
         "ORG:Dubois\\, Fils & Cie;\n"
         "EMAIL;type=INTERNET;type=WORK;type=pref:renee@dubois.fr\n"
         "TEL;type=CELL;type=VOICE;type=pref:+33 6 12 34 56 78\n"
         "item1.ADR;type=WORK;type=pref:;;12 rue de la Paix\\nB\xC3\xA2timent B;Paris;\xC3\x8Ele-de-France;75002;France\n"
         "item1.X-ABADR:fr\n"
         "item2.X-ABRELATEDNAMES;type=pref:Marc Dubois\nitem2.X-ABLabel:_$!<Spouse>!$_\n"
         "NOTE:Rencontr\xC3\xA9" "e \xC3\xA0 Lyon\\; appeler le lundi\\, pas le vendredi. Ce texte est assez lon\n"
         " g pour \xC3\xAA" "tre pli\xC3\xA9.\n"
         "BDAY;value=date:1975-11-02\n"
         "URL;type=HOME:https://dubois.example\n"
         "TITLE:Directrice\n"
         "END:VCARD\n",
         {{{"pnachname", "Dubois"}, {"pvornachname", "Renée"}, {"pspitzname", "René"},
           {"gfirma", "Dubois, Fils & Cie"}, {"gemail", "renee@dubois.fr"}, {"pmobiltelefon", "+33 6 12 34 56 78"},
           {"ganschrift", "12 rue de la Paix\nBâtiment B"}, {"gort", "Paris"}, {"gbundesland", "Île-de-France"},
           {"gplz", "75002"}, {"gland", "France"}, {"ehepartner", "Marc Dubois"},
           {"kommentar", "Rencontrée à Lyon; appeler le lundi, pas le vendredi. Ce texte est assez long pour être plié."},
           {"gebdatum", "02.11.1975"}, {"pwebseite", "https://dubois.example"}}},
         {{"N: Dr.", "X-ABADR: fr", "TITLE: Directrice"}},
         {false}},
        {"4.0 with RELATED, GENDER, ANNIVERSARY, tel URIs and a date without year; two cards",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\nFN:Anna Schmidt\r\nN:Schmidt;Anna;;;\r\n"
         "GENDER:F\r\nBDAY:--0315\r\nANNIVERSARY:20010612\r\n"
         "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+49-30-1234\r\n"
         "RELATED;TYPE=spouse;VALUE=text:Bernd Schmidt\r\n"
         "RELATED;TYPE=child;VALUE=text:Clara\r\nRELATED;TYPE=child;VALUE=text:David\r\n"
         "RELATED;TYPE=friend;VALUE=text:Eva\r\n"
         "EMAIL;TYPE=home:anna@example.org\r\nEMAIL;TYPE=home:anna2@example.org\r\n"
         "END:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Otto\r\nGENDER:M\r\nEND:VCARD\r\n",
         {{{"pnachname", "Schmidt"}, {"pvornachname", "Anna"}, {"geschlecht", "Weiblich"}, {"gebdatum", "15.03."},
           {"hochzeitstag", "12.06.2001"}, {"gtelefon", "+49-30-1234"}, {"ehepartner", "Bernd Schmidt"},
           {"kinder", "Clara, David"}, {"pemail", "anna@example.org"}},
          {{"pnachname", "Otto"}, {"geschlecht", "Männlich"}}},
         {{"RELATED: Eva", "EMAIL: anna2@example.org"}, {}},
         {false, false}},
        {"Apple's birthday without a year; a UID kept, one too long for its field reported, a long value "
         "shortened between two characters",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ohne;Jahr;;;\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-06-24\r\n"
         "UID:ABCD-1234:ABPerson\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lang;;;;\r\nUID:urn:uuid:" + std::string(60, 'x') + "\r\n"
         "TITLE:" + std::string(56, 'x') + "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\r\nEND:VCARD\r\n",
         {{{"pnachname", "Ohne"}, {"pvornachname", "Jahr"}, {"gebdatum", "24.06."}, {"leer_15", "ABCD-1234:ABPerson"}},
          {{"pnachname", "Lang"}}},
         {{}, {"UID: urn:uuid:" + std::string(48, 'x') + "...", "TITLE: " + std::string(56, 'x') + "..."}},
         {false, false}},
    };
}

TEST(VCardReader, ReadsEachVersionAsRealFilesWriteIt) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        // ReadVCards returns one Contact per card, as the two-card cases expect.
        const std::vector<Contact> contacts = address::ReadVCards(c.file);
        // ASSERT ends the case on a count mismatch, so the loop below never indexes past the
        // expected vectors.
        ASSERT_EQ(contacts.size(), c.contacts.size());
        for (size_t i = 0; i < contacts.size(); ++i) {
            EXPECT_EQ(NonEmpty(contacts[i]), c.contacts[i]);
            EXPECT_EQ(contacts[i].unmapped, c.unmapped[i]);
            EXPECT_EQ(contacts[i].photoIgnored, c.photo[i]);
        }
    }
}

// One contact whose values each need care in some version: umlauts and ß for the charsets,
// separators in the company, a date, a gender word, a line break in the children and a UID.
Contact Sample() {
    Contact c;
    c["pvornachname"] = "Jürgen";
    c["pnachname"] = "Müller";
    c["panschrift"] = "Hauptstraße 1";
    c["pplz"] = "10115";
    c["port"] = "Berlin";
    c["ptelefon"] = "030 1234";
    // 3.0 and 4.0 escape both the comma and the semicolon with a backslash; 2.1 escapes only the
    // semicolon.
    c["gfirma"] = "Müller, Söhne; Co";
    // Written as 1970-03-15 in 2.1 and 3.0 and as 19700315 in 4.0.
    c["gebdatum"] = "15.03.1970";
    // Becomes X-GENDER:Male in 2.1 and 3.0 and GENDER:M in 4.0.
    c["geschlecht"] = "Männlich";
    // The line break is written as backslash-n in 3.0 and 4.0 and as =0D=0A in 2.1.
    c["kinder"] = "Anna\nBen";
    // leer_15 holds the UID, written unchanged as the UID property.
    c["leer_15"] = "urn:uuid:5d1e8f0c-3b7a-4c2e-9f10-2a3b4c5d6e7f";
    return c;
}

// The cards of WritesExactBytesForEachVersion name the program after their
// version line.
std::string WithProductId(std::string card) {
    // The end of the VERSION line is the first CRLF after "VERSION:", plus two to step over it;
    // for "BEGIN:VCARD\r\nVERSION:3.0\r\n" the CRLF is found at 24, giving 26, where the N line
    // starts.
    const size_t version = card.find("\r\n", card.find("VERSION:")) + 2;
    // insert changes the local copy and returns it, which is then returned by value.
    return card.insert(version, "PRODID:" + address::VCardProductId() + "\r\n");
}

// The expected cards spell out every difference between the versions; only the PRODID line is
// added afterwards by WithProductId, since its text comes from VCardProductId.
TEST(VCardWriter, WritesExactBytesForEachVersion) {
    const struct {
        address::VCardVersion version;
        std::string expected;
    } cases[] = {
        {address::VCardVersion::v30,
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Müller;Jürgen;;;\r\nFN:Jürgen Müller\r\n"
         "ORG:Müller\\, Söhne\\; Co;\r\nADR;TYPE=home:;;Hauptstraße 1;Berlin;;10115;\r\n"
         "TEL;TYPE=home,voice:030 1234\r\nBDAY:1970-03-15\r\nX-GENDER:Male\r\nX-CHILDREN:Anna\\nBen\r\n"
         "UID:urn:uuid:5d1e8f0c-3b7a-4c2e-9f10-2a3b4c5d6e7f\r\nEND:VCARD\r\n"},
        {address::VCardVersion::v40,
         "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Müller;Jürgen;;;\r\nFN:Jürgen Müller\r\n"
         "ORG:Müller\\, Söhne\\; Co;\r\nADR;TYPE=home:;;Hauptstraße 1;Berlin;;10115;\r\n"
         "TEL;TYPE=home,voice:030 1234\r\nBDAY:19700315\r\nGENDER:M\r\n"
         "RELATED;TYPE=child;VALUE=text:Anna\\nBen\r\nUID:urn:uuid:5d1e8f0c-3b7a-4c2e-9f10-2a3b4c5d6e7f\r\n"
         "END:VCARD\r\n"},
        {address::VCardVersion::v21,
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
         "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller, S=C3=B6hne\\; Co;\r\n"
         "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 1;Berli=\r\n"
         "n;;10115;\r\n"
         "TEL;HOME;VOICE:030 1234\r\nBDAY:1970-03-15\r\nX-GENDER:Male\r\n"
         "X-CHILDREN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Anna=0D=0ABen\r\n"
         "UID:urn:uuid:5d1e8f0c-3b7a-4c2e-9f10-2a3b4c5d6e7f\r\nEND:VCARD\r\n"},
    };
    // In 2.1, ASCII-only values such as TEL and UID carry no CHARSET or ENCODING parameters, every
    // value with non-ASCII bytes or a line break is quoted-printable, and the long ADR line is
    // broken with a soft =CRLF.
    for (const auto& c : cases) {
        std::string out;
        // WriteVCard appends to out; out starts empty here, so it holds the one card.
        address::WriteVCard(out, Sample(), c.version);
        EXPECT_EQ(out, WithProductId(c.expected));
    }
}

// Every physical line at most 75 octets, no UTF-8 character cut, and the
// unfolded text is the line.
TEST(VCardWriter, FoldsAt75OctetsBetweenCharacters) {
    // Lengths 60, 67 and so on up to 235 move the fold to many positions among the two-byte
    // characters.
    for (size_t length = 60; length < 240; length += 7) {
        std::string line = "NOTE:";
        // Appends x, ä, ä, x, ä, ä and so on; ä is two bytes in UTF-8, so the line may end one
        // byte past length, 60 becoming 61 for example.
        for (size_t i = 0; line.size() < length; ++i) line += i % 3 ? "ä" : "x";
        const std::string folded = address::Fold(line);
        std::string unfolded;
        size_t start = 0;
        while (start < folded.size()) {
            // Every physical line, the last one included, must end with CRLF; otherwise find gives
            // npos and the ASSERT stops the test.
            const size_t end = folded.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            const std::string physical = folded.substr(start, end - start);
            // The 75-octet limit excludes the CRLF.
            EXPECT_LE(physical.size(), 75u);
            // Continuation lines start with one space, so their first text byte is at index 1; a
            // byte of the form 10xxxxxx there would mean a character was cut at the previous fold.
            EXPECT_NE(static_cast<unsigned char>(physical[start == 0 ? 0 : 1]) & 0xC0, 0x80u) << physical;
            // Unfolding removes exactly the one leading space of each continuation line.
            unfolded += start == 0 ? physical : physical.substr(1);
            start = end + 2;
        }
        EXPECT_EQ(unfolded, line);
    }
}

// Every field of the schema with the characters that need care: separators,
// backslash, quotes, line breaks, umlauts, texts as long as the field.
std::vector<Contact> EveryField() {
    // Four values cycled over the fields: separators with a backslash, a line break, quotes with
    // umlauts, ß and the euro sign, and a plain x.
    const std::string tricky[] = {"a,b;c\\d", "Zeile 1\nZeile 2", "\"quoted\" ä ö ü ß €", "x"};
    Contact full, dates;
    for (int i = 0; i < address::TextFieldCount(); ++i) {
        // Appending the field name makes each field's value different, so a value landing in the
        // wrong field is caught.
        std::string value = tricky[i % 4] + " " + address::TextFieldName(i);
        while (static_cast<int>(value.size()) < address::TextFieldSize(i)) value += " lang";
        // The value was padded with " lang" to at least the field size and is now cut to exactly
        // that many bytes, which may split a multi-byte character.
        full.values[static_cast<size_t>(i)] = value.substr(0, static_cast<size_t>(address::TextFieldSize(i)));
        // Pops trailing continuation bytes, lead bytes and spaces, so the value ends on an ASCII
        // character other than a space; a whole ä at the end goes too, its second byte popped
        // first and then its lead byte.
        while ((full.values[static_cast<size_t>(i)].back() & 0xC0) == 0x80 ||
               static_cast<unsigned char>(full.values[static_cast<size_t>(i)].back()) >= 0xC0 ||
               full.values[static_cast<size_t>(i)].back() == ' ')
            full.values[static_cast<size_t>(i)].pop_back();
    }
    // A contact with only a name, dates with and without a year, a gender and a business mail.
    dates["pnachname"] = "Nur Nachname";
    dates["gebdatum"] = "01.02.1980";
    dates["hochzeitstag"] = "03.04.";
    dates["geschlecht"] = "Weiblich";
    dates["gemail"] = "nur@example.org";
    // A company without any person's name.
    Contact company;
    company["gfirma"] = "Firma ohne Namen";
    return {full, dates, company};
}

TEST(Exchange, RoundTripKeepsEveryFieldInEveryFormat) {
    const std::vector<Contact> contacts = EveryField();
    // For each version all three cards go into one file, which is read back as a whole.
    for (auto version : {address::VCardVersion::v21, address::VCardVersion::v30, address::VCardVersion::v40}) {
        std::string file;
        for (const Contact& c : contacts) address::WriteVCard(file, c, version);
        const std::vector<Contact> back = address::ReadVCards(file);
        ASSERT_EQ(back.size(), contacts.size());
        for (size_t i = 0; i < back.size(); ++i) {
            // The version is printed as its enum number to tell failures apart.
            EXPECT_EQ(NonEmpty(back[i]), NonEmpty(contacts[i])) << static_cast<int>(version) << " card " << i;
            // gtest streams the message only when the expectation fails, so front() is read only
            // when the list is not empty.
            EXPECT_TRUE(back[i].unmapped.empty()) << back[i].unmapped.front();
        }
    }
    // CSV: one header and a row per contact, read back through the header mapping.
    std::string csv = address::CsvHeader();
    for (const Contact& c : contacts) address::WriteCsvRow(csv, c);
    const std::vector<Contact> back = address::CsvContacts(address::ReadCsvFile(csv));
    ASSERT_EQ(back.size(), contacts.size());
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(NonEmpty(back[i]), NonEmpty(contacts[i])) << "csv " << i;
}

TEST(Csv, ParsesQuotedFieldsLineBreaksAndQuotes) {
    // Quoted fields may hold the separator, doubled quotes and a CRLF; the second row ends with a
    // bare LF and has an empty middle field.
    const auto rows = address::ParseCsv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\n", ',');
    // The CRLF inside the quotes comes back as a single line feed.
    const std::vector<std::vector<std::string>> expected = {{"a", "b,c", "say \"hi\""}, {"two\nlines", "", "x"}};
    EXPECT_EQ(rows, expected);
}

// The cases: an English header with a byte order mark, where Job Title maps to no field and its
// value goes to unmapped; a German header with semicolons and Windows-1252 text; and the schema's
// own names matched regardless of case, the spaces around " Ada " kept and the empty kommentar
// left out.
TEST(Csv, MapsOtherProgramsHeaders) {
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> fields;  // per column
        Fields first;
        std::vector<std::string> unmapped;
    } cases[] = {
        {"Outlook, English, UTF-8 with BOM",
         "\xEF\xBB\xBF" "First Name,Last Name,E-mail Address,Business Phone,Job Title\r\n"
         "Jane,Doe,jane@example.com,+1 555 0100,Manager\r\n",
         {"pvornachname", "pnachname", "pemail", "gtelefon", ""},
         {{"pvornachname", "Jane"}, {"pnachname", "Doe"}, {"pemail", "jane@example.com"}, {"gtelefon", "+1 555 0100"}},
         {"Job Title: Manager"}},
        {"Outlook, German, semicolons, Windows-1252",
         "Vorname;Nachname;Stra\xDF" "e gesch\xE4" "ftlich;Ort gesch\xE4" "ftlich;Notizen\r\n"
         "J\xFCrgen;M\xFCller;\"Am Markt 1\r\nHinterhaus\";K\xF6ln;\"Sagt \"\"Moin\"\"\"\r\n",
         {"pvornachname", "pnachname", "ganschrift", "gort", "kommentar"},
         {{"pvornachname", "Jürgen"}, {"pnachname", "Müller"}, {"ganschrift", "Am Markt 1\nHinterhaus"},
          {"gort", "Köln"}, {"kommentar", "Sagt \"Moin\""}},
         {}},
        {"our own field names, in another case",
         "PVORNACHNAME,pnachname,kommentar\n Ada ,Lovelace,\n",
         {"pvornachname", "pnachname", "kommentar"},
         {{"pvornachname", " Ada "}, {"pnachname", "Lovelace"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const address::CsvFile file = address::ReadCsvFile(c.file);
        std::vector<std::string> fields;
        // Each column's field is the schema name it maps to, or empty for a column without one.
        for (const auto& column : file.columns) fields.push_back(column.field);
        EXPECT_EQ(fields, c.fields);
        const auto contacts = address::CsvContacts(file);
        // Each file holds one data row after its header.
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_EQ(NonEmpty(contacts[0]), c.first);
        EXPECT_EQ(contacts[0].unmapped, c.unmapped);
    }
}

// An address group in a folder of its own.
class GroupImport : public ::testing::Test {
protected:
    // A fresh folder per test, used as the table's database.
    core_test::Folder folder_;
    store::TStoreTable table_;
    // The table is named, given the address field definitions, created and opened, in that order,
    // before any test body runs.
    void SetUp() override {
        table_.SetDatabaseName(folder_.path.string());
        table_.SetTableName("Gruppe");
        address::AddAddressFieldDefs(table_.FieldDefs);
        table_.CreateTable();
        table_.Open();
    }
};

TEST_F(GroupImport, StoresReportsChangesAndSkipsEmptyContacts) {
    // contacts[1] stays empty; positions in the outcome count from one, so it is reported as
    // skipped at position 2 and contacts[0] as changed at position 1.
    std::vector<Contact> contacts(3);
    contacts[0]["pvornachname"] = "Łukasz";  // Ł is not in Windows-1252
    contacts[0]["pplz"] = "1234567";          // the field holds 5
    contacts[0].photoIgnored = true;
    contacts[2]["pnachname"] = "Ohne Änderung";
    const address::ImportOutcome outcome = address::ImportContacts(table_, contacts);
    EXPECT_EQ(outcome.imported, 2);
    ASSERT_EQ(outcome.changed.size(), 1u);
    EXPECT_EQ(outcome.changed[0].position, 1);
    // One reason per altered field: Ł became ?, and the postcode was cut to the five characters
    // the field holds.
    EXPECT_EQ(outcome.changed[0].reasons, (std::vector<std::string>{"pvornachname: ?", "pplz: 5"}));
    ASSERT_EQ(outcome.skipped.size(), 1u);
    EXPECT_EQ(outcome.skipped[0].position, 2);
    ASSERT_EQ(outcome.unmapped.size(), 1u);
    // The dropped photo is reported as an unmapped PHOTO.
    EXPECT_EQ(outcome.unmapped[0].reasons, std::vector<std::string>{"PHOTO"});
    ASSERT_EQ(table_.RecordCount(), 2);
    table_.First();
    EXPECT_EQ(table_.FieldByName("pvornachname").AsString(), "?ukasz");
    EXPECT_EQ(table_.FieldByName("pplz").AsString(), "12345");
}

TEST_F(GroupImport, CancelledImportLeavesTheGroupAsBefore) {
    std::vector<Contact> before(1);
    before[0]["pnachname"] = "Vorher";
    // One record is stored before the batch.
    address::ImportContacts(table_, before);
    std::vector<Contact> contacts(5);
    for (auto& c : contacts) c["pnachname"] = "Neu";
    const address::ImportOutcome outcome =
        address::ImportContacts(table_, contacts, [](size_t done, size_t) { return done < 3; });
    EXPECT_TRUE(outcome.cancelled);
    // Nothing of the cancelled batch counts as imported.
    EXPECT_EQ(outcome.imported, 0);
    // Closing and reopening reads the group back from its folder, so the check sees what was kept
    // there: only the earlier record.
    table_.Close();
    table_.Open();
    ASSERT_EQ(table_.RecordCount(), 1);
    table_.First();
    EXPECT_EQ(table_.FieldByName("pnachname").AsString(), "Vorher");
}

// Through the table: what is stored and exported reads back the same. The
// first export gives the records without a UID one, which they keep.
TEST_F(GroupImport, ExportOfTheGroupReadsBackAsStored) {
    std::vector<Contact> contacts = EveryField();
    // The table holds Windows-1252: "€" and the rest survive, as the test's
    // texts have no other characters.
    address::ImportContacts(table_, contacts);
    // The third record is made current; every export must leave it current.
    table_.Last();
    // false exports every record, as the three contacts read back show; the true further down
    // exports only the current one.
    const std::string cards = address::ExportRecords(table_, address::ExchangeFormat::vcf, address::VCardVersion::v30, false);
    EXPECT_EQ(table_.RecNo(), 3) << "the current record stays";
    std::vector<Contact> stored;
    // Reads each stored record back into a Contact.
    for (table_.First(); !table_.Eof(); table_.Next()) stored.push_back(address::ContactFromRecord(table_));
    // Makes the third record current again, as the reading loop moved past it.
    table_.Last();
    ASSERT_EQ(stored.size(), contacts.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // The first contact carried a text in the UID's field already.
        EXPECT_EQ(stored[i]["leer_15"].empty(), false) << i;
        // The expected contacts take the stored UIDs, so the comparison checks every other field
        // as imported.
        contacts[i]["leer_15"] = stored[i]["leer_15"];
        EXPECT_EQ(NonEmpty(stored[i]), NonEmpty(contacts[i]));
    }
    for (auto format : {address::ExchangeFormat::vcf, address::ExchangeFormat::csv}) {
        const std::string file = address::ExportRecords(table_, format, address::VCardVersion::v30, false);
        if (format == address::ExchangeFormat::vcf) {
            // Equal bytes mean the UIDs given by the first export were kept and not made anew.
            EXPECT_EQ(file, cards) << "the second export says the same";
        }
        EXPECT_EQ(table_.RecNo(), 3) << "the current record stays";
        // ReadContacts reads the file in the given format.
        const auto back = address::ReadContacts(file, format);
        ASSERT_EQ(back.size(), contacts.size());
        for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(NonEmpty(back[i]), NonEmpty(contacts[i]));
    }
    // true with version 4.0 exports only the current record, the third one.
    const auto current = address::ReadVCards(address::ExportRecords(table_, address::ExchangeFormat::vcf,
                                                                    address::VCardVersion::v40, true));
    ASSERT_EQ(current.size(), 1u);
    // The current record is the company-only contact.
    EXPECT_EQ(NonEmpty(current[0]), NonEmpty(contacts[2]));
}

}  // namespace
