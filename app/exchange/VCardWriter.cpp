#include "VCardWriter.h"

#include <vector>

#include "ContactDates.h"
#include "FieldValues.h"
#include "VCardSyntax.h"

namespace address {
namespace {

// The property that carries a field no vCard property stands for.
std::string PellarName(const std::string& field) {
    std::string name = "X-PELLAR-";
    for (char ch : field) name += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return name;
}

struct Card {
    std::string& out;
    VCardVersion version;
    const Contact& c;

    bool V21() const { return version == VCardVersion::v21; }
    bool V40() const { return version == VCardVersion::v40; }

    // TYPE parameters: "TEL;TYPE=home,voice" (3.0, 4.0), "TEL;HOME;VOICE" (2.1).
    std::string Head(const std::string& name, const std::vector<std::string>& types) const {
        std::string head = name;
        if (types.empty()) return head;
        if (V21()) {
            for (const auto& type : types) {
                head += ';';
                for (char ch : type) head += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
            }
            return head;
        }
        head += ";TYPE=";
        for (size_t i = 0; i < types.size(); ++i) head += (i ? "," : "") + types[i];
        return head;
    }

    // A component: 3.0 and 4.0 escape \ , ; and line breaks; 2.1 the
    // backslash and the ";" of structured values, and carries line breaks in
    // QUOTED-PRINTABLE.
    std::string Part(const std::string& text, bool structured) const {
        if (!V21()) return Escape(text);
        // The backslash too, so that a path or "\n" in a comment reads back
        // as it was.
        std::string escaped;
        for (char ch : text) {
            if (ch == '\\' || (ch == ';' && structured)) escaped += '\\';
            escaped += ch;
        }
        return escaped;
    }

    void Line(const std::string& head, const std::string& value) const {
        if (!V21()) {
            out += Fold(head + ":" + value);
            return;
        }
        bool plain = head.size() + 1 + value.size() <= 75;
        for (char ch : value)
            if (static_cast<unsigned char>(ch) >= 0x80 || ch == '\n' || ch == '\r') plain = false;
        if (plain) {
            out += head + ":" + value + "\r\n";
            return;
        }
        const std::string qpHead = head + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
        out += qpHead + QuotedPrintable(value, qpHead.size()) + "\r\n";
    }

    void Text(const std::string& head, const char* field) const {
        if (!c[field].empty()) Line(head, Part(c[field], false));
    }

    void Structured(const std::string& head, std::initializer_list<std::string> parts) const {
        std::string value;
        bool any = false;
        for (const auto& part : parts) {
            if (&part != parts.begin()) value += ';';
            value += Part(part, true);
            any = any || !part.empty();
        }
        if (any) Line(head, value);
    }

    void Address(const char* type, const char* street, const char* town, const char* region, const char* code,
                 const char* country) const {
        Structured(Head("ADR", {type}), {"", "", c[street], c[town], c[region], c[code], c[country]});
    }

    // Only a valid date is a date to other programs; any other text is kept
    // where only we look (4.0 could carry it as text, which other programs
    // take for a date they cannot read).
    void Date(const char* name, const char* field) const {
        const std::string& text = c[field];
        if (text.empty()) return;
        if (const auto date = DateToVCard(text, V40()))
            Line(name, *date);
        else
            Line(PellarName(field), Part(text, false));
    }

    // "Male" and "Female", which older English windows stored, are the same
    // as the German words.
    void Gender() const {
        const std::string& text = c["geschlecht"];
        if (text.empty()) return;
        const bool male = IsMale(text), female = IsFemale(text);
        if (V40()) {
            Line("GENDER", male ? "M" : female ? "F" : ";" + Part(text, false));
            return;
        }
        Line("X-GENDER", male ? "Male" : female ? "Female" : Part(text, false));
    }

    void Uid() const {
        const std::string& uid = c[kUidField];
        if (uid.empty()) return;
        // 4.0 takes a URI; a UID of another form is marked as text.
        const bool text = V40() && uid.find(':') == std::string::npos;
        Line(text ? "UID;VALUE=text" : "UID", Part(uid, false));
    }

    void Relation(const char* type, const char* older, const char* field) const {
        if (c[field].empty()) return;
        Line(V40() ? "RELATED;TYPE=" + std::string(type) + ";VALUE=text" : older, Part(c[field], false));
    }

    std::string FormattedName() const {
        const std::string name = c.DisplayName();
        return name == c["pemail"] || name == c["gemail"] ? "" : name;
    }

    // Fields no other program has: the reserved ones, but the one that
    // holds the UID.
    void Reserved() const {
        for (int i = 0; i < TextFieldCount(); ++i) {
            const std::string name = TextFieldName(i);
            if (name.find("leer_") == std::string::npos || name == kUidField ||
                c.values[static_cast<size_t>(i)].empty())
                continue;
            Line(PellarName(name), Part(c.values[static_cast<size_t>(i)], false));
        }
    }

    void Phones(const char* type, const char* phone, const char* fax, const char* mobile) const {
        Text(Head("TEL", {type, "voice"}), phone);
        Text(Head("TEL", {type, "fax"}), fax);
        Text(Head("TEL", {type, "cell"}), mobile);
    }

    void Write() const {
        out += "BEGIN:VCARD\r\n";
        out += V21() ? "VERSION:2.1\r\n" : V40() ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
        Line("PRODID", Part(VCardProductId(), false));
        // N is required in 2.1 and 3.0, FN in 3.0 and 4.0.
        const std::string n = Part(c["pnachname"], true) + ";" + Part(c["pvornachname"], true) + ";;;";
        Line("N", n);
        if (!V21() || !FormattedName().empty()) Line("FN", Part(FormattedName(), false));
        Text("NICKNAME", "pspitzname");
        Structured("ORG", {c["gfirma"], c["gabteilung"]});
        Address("home", "panschrift", "port", "pbundesland", "pplz", "pland");
        Address("work", "ganschrift", "gort", "gbundesland", "gplz", "gland");
        Phones("home", "ptelefon", "ptelefax", "pmobiltelefon");
        Phones("work", "gtelefon", "gtelefax", "gmobiltelefon");
        Text(V40() ? Head("EMAIL", {"home"}) : Head("EMAIL", {"internet", "home"}), "pemail");
        Text(V40() ? Head("EMAIL", {"work"}) : Head("EMAIL", {"internet", "work"}), "gemail");
        Text(Head("URL", {"home"}), "pwebseite");
        Text(Head("URL", {"work"}), "gwebseite");
        Date("BDAY", "gebdatum");
        Date(V40() ? "ANNIVERSARY" : "X-ANNIVERSARY", "hochzeitstag");
        Gender();
        Relation("spouse", "X-SPOUSE", "ehepartner");
        Relation("child", "X-CHILDREN", "kinder");
        Text("NOTE", "kommentar");
        Reserved();
        Uid();
        out += "END:VCARD\r\n";
    }
};

}  // namespace

const std::string& VCardProductId() {
    static const std::string id = std::string("-//Pellar//Pellar Professional ") + PELLAR_VERSION_TEXT + "//DE";
    return id;
}

bool ParseVCardVersion(const std::string& text, VCardVersion& version) {
    if (text == "2.1") version = VCardVersion::v21;
    else if (text == "3.0") version = VCardVersion::v30;
    else if (text == "4.0") version = VCardVersion::v40;
    else return false;
    return true;
}

void WriteVCard(std::string& out, const Contact& contact, VCardVersion version) {
    Card{out, version, contact}.Write();
}

}  // namespace address
