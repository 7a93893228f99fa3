#!/usr/bin/env python3
"""The Debian package, as a user's apt would get it.

CPack packs what the build tree's install rules put under /usr (the build CI
has just made; no second build). The package is listed against the paths it
must hold, its control fields are read, its desktop entries, AppStream
metadata and manual pages are checked by the tools the desktop and Debian
use, lintian finds no error, and the programs are run from the unpacked
package with HOME and the XDG folders in a temporary folder: the settings
file and the group tables appear there, and nothing in the program's folder
or the folder they were started in.

Usage: package_test.py BUILD_DIR APP_ID
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = sys.argv[1] if len(sys.argv) > 1 else "build"
APP_ID = sys.argv[2] if len(sys.argv) > 2 else "example.pellar_professional.Pellar"
del sys.argv[1:]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def snapshot(folder):
    """Every entry below `folder` with its kind and bytes' hash."""
    entries = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(base, name)
            key = os.path.relpath(path, folder)
            if os.path.islink(path):
                entries[key] = "link " + os.readlink(path)
            elif os.path.isdir(path):
                entries[key] = "folder"
            else:
                with open(path, "rb") as f:
                    entries[key] = hashlib.sha256(f.read()).hexdigest()
    return entries


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="pellar-package-")
        out = os.path.join(cls.tmp, "out")
        packed = run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out],
                     cwd=cls.tmp)
        if packed.returncode != 0:
            raise AssertionError("cpack failed:\n" + packed.stdout + packed.stderr)
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.deb = os.path.join(out, "pellar_3.0.0_%s.deb" % arch)
        if not os.path.isfile(cls.deb):
            raise AssertionError("no %s among %s" % (cls.deb, os.listdir(out)))
        cls.root = os.path.join(cls.tmp, "root")
        unpacked = run(["dpkg-deb", "-x", cls.deb, cls.root])
        if unpacked.returncode != 0:
            raise AssertionError(unpacked.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_contents(self):
        listing = run(["dpkg-deb", "-c", self.deb])
        self.assertEqual(listing.returncode, 0, listing.stderr)
        files = {}
        for line in listing.stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", line)
                continue
            files[path] = mode
        icons = "./usr/share/icons/hicolor/"
        expected = {
            "./usr/bin/marbelt": "-rwxr-xr-x",
            "./usr/bin/Ketrin": "-rwxr-xr-x",
            "./usr/bin/ketrin -> Ketrin": "lrwxrwxrwx",
            "./usr/bin/tablectl": "-rwxr-xr-x",
            "./usr/share/pellar/lang/Deutsch.lng": "-rw-r--r--",
            "./usr/share/pellar/lang/English.lng": "-rw-r--r--",
            "./usr/share/applications/%s.desktop" % APP_ID: "-rw-r--r--",
            "./usr/share/applications/%s.Update.desktop" % APP_ID: "-rw-r--r--",
            "./usr/share/metainfo/%s.metainfo.xml" % APP_ID: "-rw-r--r--",
            icons + "scalable/apps/%s.svg" % APP_ID: "-rw-r--r--",
            icons + "48x48/apps/%s.png" % APP_ID: "-rw-r--r--",
            icons + "256x256/apps/%s.png" % APP_ID: "-rw-r--r--",
            "./usr/share/man/man1/marbelt.1.gz": "-rw-r--r--",
            "./usr/share/man/man1/Ketrin.1.gz": "-rw-r--r--",
            "./usr/share/man/man1/ketrin.1.gz -> Ketrin.1.gz": "lrwxrwxrwx",
            "./usr/share/man/man1/tablectl.1.gz": "-rw-r--r--",
            "./usr/share/doc/pellar/copyright": "-rw-r--r--",
            "./usr/share/doc/pellar/changelog.gz": "-rw-r--r--",
        }
        self.assertEqual(files, expected)

    def test_control_fields(self):
        def field(name):
            return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

        self.assertEqual(field("Package"), "pellar")
        self.assertEqual(field("Version"), "3.0.0")
        self.assertIn("<info@pellar-professional.example>", field("Maintainer"))
        self.assertEqual(field("Suggests"), "libreoffice-writer")
        depends = field("Depends")
        # Computed from the binaries, and what they load by name.
        for package in ("libqt6widgets6", "libqt6printsupport6", "liblzo2-2", "libicu72", "libcrypto++8",
                        "libc6", "libqt6svg6", "fonts-liberation"):
            self.assertIn(package, depends)
        description = field("Description").splitlines()
        self.assertEqual(description[0], "address book with contacts in named groups")
        self.assertGreater(len(description), 3)

    def test_desktop_entries_and_metadata_validate(self):
        apps = os.path.join(self.root, "usr/share/applications")
        for name in (APP_ID + ".desktop", APP_ID + ".Update.desktop"):
            checked = run(["desktop-file-validate", os.path.join(apps, name)])
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
            self.assertEqual(checked.stdout + checked.stderr, "")
        with open(os.path.join(apps, APP_ID + ".desktop"), encoding="utf-8") as f:
            entry = f.read().splitlines()
        for line in ("Name=Pellar Professional", "Exec=marbelt", "Icon=" + APP_ID, "GenericName[de]=Adressbuch",
                     "Categories=Office;ContactManagement;", "Exec=Ketrin --address-book"):
            self.assertIn(line, entry)
        with open(os.path.join(apps, APP_ID + ".Update.desktop"), encoding="utf-8") as f:
            self.assertIn("NoDisplay=true", f.read().splitlines())
        metainfo = os.path.join(self.root, "usr/share/metainfo", APP_ID + ".metainfo.xml")
        checked = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_manual_pages_render(self):
        man1 = os.path.join(self.root, "usr/share/man/man1")
        for page, name in (("marbelt.1.gz", "MARBELT"), ("Ketrin.1.gz", "KETRIN"), ("ketrin.1.gz", "KETRIN"),
                           ("tablectl.1.gz", "TABLECTL")):
            shown = run(["man", "--warnings", "-l", os.path.join(man1, page)],
                        env=dict(os.environ, MANWIDTH="80", MAN_DISABLE_SECCOMP="1", LC_ALL="C.UTF-8"))
            self.assertEqual(shown.returncode, 0, shown.stderr)
            self.assertEqual(shown.stderr, "", page)
            self.assertTrue(shown.stdout.startswith(name + "(1)"), shown.stdout[:80])
            self.assertIn("SYNOPSIS", shown.stdout)

    def test_lintian_finds_no_error(self):
        checked = run(["lintian", "--fail-on", "error", "--display-info", self.deb])
        report = checked.stdout.strip()
        # The remaining warnings and notes stand in the test's output.
        print("\nlintian:\n" + (report or "(nothing)"))
        errors = [line for line in report.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])
        self.assertEqual(checked.returncode, 0, checked.stderr)

    def test_the_unpacked_programs_keep_their_files_in_the_home_folder(self):
        home = os.path.join(self.tmp, "home")
        start = os.path.join(self.tmp, "start")
        printed = os.path.join(self.tmp, "printed")
        for folder in (home, start, printed):
            os.makedirs(folder)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE")}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "cfg"), XDG_DATA_HOME=os.path.join(home, "data"),
                   LANG="C.UTF-8")
        program_files = snapshot(self.root)
        bin_dir = os.path.join(self.root, "usr/bin")
        data = os.path.join(home, "data/pellar")

        def program(*args, stdin=None):
            done = run([os.path.join(bin_dir, args[0])] + list(args[1:]), cwd=start, env=env, input=stdin)
            self.assertEqual(done.returncode, 0, "%s: %s" % (" ".join(args), done.stderr))
            return done.stdout

        self.assertEqual(program("marbelt", "--version"), "marbelt (Pellar Professional) 3.0.0.198\n")
        # The first start is a print: it makes the settings file (English,
        # for this locale), the data folder and the group "Default".
        program("marbelt", "--print-pdf", os.path.join(printed, "default.pdf"))
        with open(os.path.join(home, "cfg/pellar/Dovrin.ini"), "rb") as f:
            self.assertIn(b"Sprache=English.lng", f.read())
        program("tablectl", "insert", os.path.join(data, "Default"),
                stdin='{"pvornachname":"Anna","pnachname":"M\u00fcller","pemail":"anna@example.org"}\n')
        program("tablectl", "create-address", os.path.join(data, "Kunden"))
        program("tablectl", "insert", os.path.join(data, "Kunden"), stdin='{"pvornachname":"Kunde"}\n')
        program("marbelt", "--print-pdf", os.path.join(printed, "default.pdf"))
        program("marbelt", "--print-pdf", os.path.join(printed, "kunden.pdf"), "--group", "Kunden")
        text = run(["pdftotext", "-layout", os.path.join(printed, "default.pdf"), "-"]).stdout
        self.assertIn("Anna", text)
        self.assertIn("First name:", text)
        self.assertIn("Kunde", run(["pdftotext", os.path.join(printed, "kunden.pdf"), "-"]).stdout)
        # The update tool finds the same data folder (it holds 3.0 groups,
        # so a run would stop at once).
        self.assertIn("pnachname existiert bereits", program("Ketrin", "--dry-run", "--address-book"))

        self.assertEqual(sorted(os.listdir(data)), ["Default.dat", "Default.idx", "Kunden.dat", "Kunden.idx"])
        self.assertEqual(sorted(os.listdir(home)), ["cfg", "data"])
        self.assertEqual(os.listdir(os.path.join(home, "cfg/pellar")), ["Dovrin.ini"])
        self.assertEqual(os.listdir(start), [])
        self.assertEqual(snapshot(self.root), program_files)


if __name__ == "__main__":
    unittest.main(verbosity=2)
