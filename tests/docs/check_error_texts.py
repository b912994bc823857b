#!/usr/bin/python3
"""Every message about a failure that a user can meet in the sources is explained in the user's
guide's troubleshooting section, or is named in the list of texts deliberately left out of it.

Usage: check_error_texts.py SOURCE_ROOT
Prints each text that is missing from both, and each left-out entry no source has any more.
"""
import pathlib
import re
import sys

LITERALS = r'QStringLiteral\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)'
# Where a text reaches the user as a failure: a failed operation's message, a message box, the
# command line's wrong-usage line.
PLACES = [
    r'fail\(\s*\w+\s*,\s*' + LITERALS,
    r'\*\s*(?:error|why)\s*=\s*' + LITERALS,
    r'inform\(\s*' + LITERALS,
    r'usageError\(\s*' + LITERALS,
]
TROUBLESHOOTING = "## Если что-то не получается"
CYRILLIC = re.compile(r"[А-Яа-яЁё]")


def key_of(literals):
    """A message as the guide quotes it: its first line, each value it names written "…"."""
    text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literals))
    text = re.split(r"\\n", text)[0].replace('\\"', '"')
    text = re.sub(r"%\d", "…", text)
    return " ".join(text.split()).rstrip(" .:;,!—-…")


def source_texts(root):
    found = {}
    for path in sorted((root / "src").rglob("*.cpp")):
        code = path.read_text(encoding="utf-8")
        for place in PLACES:
            for match in re.finditer(place, code):
                key = key_of(match.group(1))
                if len(key) >= 6 and CYRILLIC.search(key):
                    found.setdefault(key, path.relative_to(root))
    return found


def troubleshooting(guide):
    text = guide.read_text(encoding="utf-8")
    start = text.index(TROUBLESHOOTING)
    end = text.find("\n## ", start + len(TROUBLESHOOTING))
    return " ".join(text[start:end if end >= 0 else len(text)].split())


def left_out(listing):
    keys = []
    for line in listing.read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            keys.append(line.split(" | ")[0].strip())
    return keys


def main():
    root = pathlib.Path(sys.argv[1])
    texts = source_texts(root)
    section = troubleshooting(root / "docs" / "guide.md")
    omitted = left_out(root / "docs" / "error-texts-left-out.txt")
    faults = [f"not in the guide's troubleshooting section: «{key}» ({path})"
              for key, path in texts.items() if key not in section and key not in omitted]
    faults += [f"left out, but no source says it any more: «{key}»"
               for key in omitted if key not in texts]
    for fault in faults:
        print(fault)
    print(f"{len(texts)} texts checked, {len(omitted)} left out on purpose")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
