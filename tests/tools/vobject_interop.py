#!/usr/bin/env python3
# Our vCards against another reader and writer: Python's vobject parses
# what tablectl exports in every version (CR LF line ends, the program's
# PRODID, one UID that stays with the record), and cards vobject writes
# import into an address table. Exits 77 (skipped) where vobject is not
# installed.
import json
import os
import subprocess
import sys
import tempfile

try:
    import vobject
except ImportError:
    print("python3-vobject is not installed")
    sys.exit(77)

TABLECTL = sys.argv[1]


def run(folder, *args):
    done = subprocess.run([TABLECTL, *args], cwd=folder, capture_output=True, check=True)
    return done.stdout


with tempfile.TemporaryDirectory() as folder:
    run(folder, "create-address", "A")
    record = {"pvornachname": "Jürgen", "pnachname": "Müller, jr.", "port": "Köln", "pemail": "j@example.de",
              "kommentar": "Zeile 1\nZeile 2; mit Semikolon", "gebdatum": "15.03.1970"}
    subprocess.run([TABLECTL, "insert", "A"], cwd=folder, input=json.dumps(record).encode(), check=True,
                   capture_output=True)
    uids = set()
    for version in ("2.1", "3.0", "4.0"):
        raw = run(folder, "export", "A", "--version", version)
        # Every line ends in CR LF (RFC 6350 3.2), the last one too.
        assert raw.endswith(b"\r\n") and raw.count(b"\n") == raw.count(b"\r\n"), raw
        text = raw.decode("utf-8")
        lines = text.split("\r\n")
        assert any(line.startswith("PRODID:-//Pellar//Pellar Professional 3.0") for line in lines), text
        uids.update(line.split(":", 1)[1] for line in lines if line.startswith("UID:"))
        if version == "2.1":
            continue
        card = vobject.readOne(text)
        assert card.n.value.family == "Müller, jr.", card.n.value.family
        assert card.n.value.given == "Jürgen"
        assert card.note.value == record["kommentar"], card.note.value
        assert card.prodid.value.startswith("-//Pellar//Pellar Professional 3.0"), card.prodid.value
        assert card.uid.value.startswith("urn:uuid:"), card.uid.value
        uids.add(card.uid.value)
        assert max(len(line.encode()) for line in lines) <= 75
    # Made once, stored with the record: every export says the same.
    assert len(uids) == 1, uids
    stored = json.loads(run(folder, "dump", "A").decode().splitlines()[0])
    assert stored["leer_15"] in uids, stored
    card = vobject.vCard()
    card.add("n").value = vobject.vcard.Name(family="Dubois", given="Renée")
    card.add("fn").value = "Renée Dubois"
    note = ("Lange Notiz, mit Komma; und Semikolon " * 4).strip()
    card.add("note").value = note
    tel = card.add("tel")
    tel.value = "+33 1 23"
    tel.type_param = "WORK"
    with open(os.path.join(folder, "in.vcf"), "w", encoding="utf-8") as f:
        f.write(card.serialize())
    run(folder, "create-address", "B")
    report = json.loads(run(folder, "import", "B", "in.vcf"))
    assert report["imported"] == 1, report
    stored = json.loads(run(folder, "dump", "B").decode().splitlines()[0])
    assert stored["pnachname"] == "Dubois" and stored["pvornachname"] == "Renée", stored
    assert stored["gtelefon"] == "+33 1 23", stored
    assert stored["kommentar"] == note, stored
print("ok")
