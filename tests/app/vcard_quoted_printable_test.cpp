// QUOTED-PRINTABLE values of vCard 2.1 as phones and mail programs write
// them: UTF-8 characters of two, three and four bytes split across soft
// line breaks between their escapes, an escape as the very last bytes of a
// value, lower-case hex digits, Latin-1 and Windows-1252 cards, and an "="
// that begins no escape; then whole 2.1 cards, and our own 2.1 cards with a
// soft line break at every place in a name and a note read back as written.
#include <gtest/gtest.h>

#include <map>

#include "Contact.h"
#include "VCardReader.h"
#include "VCardSyntax.h"
#include "VCardWriter.h"

namespace {

using address::Contact;
using Fields = std::map<std::string, std::string>;

Fields NonEmpty(const Contact& c) {
    Fields fields;
    for (int i = 0; i < address::TextFieldCount(); ++i)
        if (!c.values[static_cast<size_t>(i)].empty()) fields[address::TextFieldName(i)] = c.values[static_cast<size_t>(i)];
    return fields;
}

TEST(VCardQuotedPrintable, DecodesEscapesSplitBySoftLineBreaksAndAtTheEnd) {
    const struct {
        const char* name;
        std::string lines;  // one property, as written in the file
        std::string value;  // its value as UTF-8, escapes of the card kept
    } cases[] = {
        {"an escape as the last bytes of the value",
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Ren=C3=A9\r\n", "Müller;René"},
        {"a two-byte character split by a soft line break",
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gr=C3=\r\n=BC=C3=9Fe\r\n", "Grüße"},
        {"a three-byte character split after each of its bytes",
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E2=\r\n=82=\r\n=AC 5\r\n", "€ 5"},
        {"a four-byte character split in its middle, ending the value",
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Hallo =F0=9F=\r\n=98=80\r\n", "Hallo 😀"},
        {"soft line breaks between escapes and letters",
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gr=C3=BC=C3=9Fe aus =\r\nK=C3=\r\n=B6ln=\r\n, Stra=C3=9F=\r\ne 1\r\n",
         "Grüße aus Köln, Straße 1"},
        {"lower-case hex digits", "N;CHARSET=utf-8;ENCODING=quoted-printable:M=c3=bcller;Ren=c3=a9\r\n", "Müller;René"},
        {"a bare QUOTED-PRINTABLE parameter",
         "ADR;HOME;QUOTED-PRINTABLE;CHARSET=UTF-8:;;Wiener Stra=C3=9Fe 1;Gm=C3=BCnd;;3950;=C3=96sterreich\r\n",
         ";;Wiener Straße 1;Gmünd;;3950;Österreich"},
        {"Latin-1, the last byte an escape", "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;Ren=E9\r\n",
         "Müller;René"},
        {"Windows-1252 with the euro sign split off by a soft break",
         "NOTE;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Preis 5 =\r\n=80, Gr=FC=DF=\r\ne\r\n", "Preis 5 €, Grüße"},
        {"no charset: the bytes are UTF-8", "FN;ENCODING=QUOTED-PRINTABLE:Ren=C3=A9 M=C3=BCller\r\n", "René Müller"},
        {"line breaks as =0D=0A", "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Zeile 1=0D=0AZeile 2=0D=0A=C3=84\r\n",
         "Zeile 1\r\nZeile 2\r\nÄ"},
        {"an encoded equals sign, and one that begins no escape",
         "NOTE;ENCODING=QUOTED-PRINTABLE:a=3Db, 1+1=2, x=G1\r\n", "a=b, 1+1=2, x=G1"},
        {"a soft break before an empty line ends the value", "NOTE;ENCODING=QUOTED-PRINTABLE:Ende=\r\n\r\n", "Ende"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto properties = address::ParseVCardLines("BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.lines + "END:VCARD\r\n");
        ASSERT_EQ(properties.size(), 4u);
        EXPECT_EQ(properties[2].value, c.value);
        EXPECT_EQ(properties[3].name, "END");
    }
    // The last bytes of the text an escape, with no line end after it.
    const auto last = address::ParseVCardLines("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Ren=C3=A9");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].value, "Müller;René");
}

// Cards as phones and Outlook write them, each with a name whose last
// letter is an escape and characters split across soft line breaks.
TEST(VCardQuotedPrintable, ReadsWholeCardsOfVersion21) {
    const struct {
        const char* name;
        std::string file;
        Fields fields;
    } cases[] = {
        {"a phone's UTF-8 card",
         "BEGIN:VCARD\r\nVERSION:2.1\r\n"
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Ren=C3=A9\r\n"
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Ren=C3=A9 M=C3=BCller\r\n"
         "TEL;CELL:+49 170 1234\r\n"
         "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Schlo=C3=9Fallee 7;Gm=C3=BC=\r\n"
         "nd;;3950;=C3=\r\n"
         "=96sterreich\r\n"
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gr=C3=BC=C3=9Fe an die Familie=0D=0Abitte zur=C3=\r\n"
         "=BCckrufen =E2=82=AC\r\n"
         "END:VCARD\r\n",
         {{"pnachname", "Müller"}, {"pvornachname", "René"}, {"pmobiltelefon", "+49 170 1234"},
          {"panschrift", "Schloßallee 7"}, {"port", "Gmünd"}, {"pplz", "3950"}, {"pland", "Österreich"},
          {"kommentar", "Grüße an die Familie\nbitte zurückrufen €"}}},
        {"Outlook's Windows-1252 card",
         "BEGIN:VCARD\nVERSION:2.1\n"
         "N;LANGUAGE=de;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:M=FCller;Ren=E9\n"
         "ORG;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Gro=DFhandel M=FC=\nller;Eink=E4ufe\n"
         "EMAIL;PREF;INTERNET:rene@example.de\n"
         "END:VCARD\n",
         {{"pnachname", "Müller"}, {"pvornachname", "René"}, {"gfirma", "Großhandel Müller"},
          {"gabteilung", "Einkäufe"}, {"pemail", "rene@example.de"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Contact> contacts = address::ReadVCards(c.file);
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_EQ(NonEmpty(contacts[0]), c.fields);
    }
}

// Our 2.1 cards break QUOTED-PRINTABLE lines at 76 octets, so a prefix of
// growing length puts a soft line break at every place in the escapes of
// the names and the note, which end in an escape themselves.
TEST(VCardQuotedPrintable, OurCardsReadBackWithASoftBreakAtEveryPlace) {
    for (size_t prefix = 0; prefix < 80; ++prefix) {
        SCOPED_TRACE(prefix);
        Contact c;
        c["pnachname"] = std::string(prefix % 30, 'x') + "Müller";
        c["pvornachname"] = "René";
        c["kommentar"] = std::string(prefix, 'y') + "Grüße €😀 zurück ÄÖÜé";
        c["gfirma"] = std::string(prefix % 35, 'z') + "Straßenbau Öztürk & Söhne";
        std::string file;
        address::WriteVCard(file, c, address::VCardVersion::v21);
        const std::vector<Contact> back = address::ReadVCards(file);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(NonEmpty(back[0]), NonEmpty(c));
    }
}

}  // namespace
