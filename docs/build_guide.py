#!/usr/bin/python3
"""Builds the user's guide: docs/guide.md into one HTML page with its pictures beside it.

Usage: build_guide.py SOURCE.md OUTPUT_FOLDER
"""
import pathlib
import shutil
import sys

import markdown

PAGE = """<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>Таврел для родителей — руководство пользователя</title>
<style>
body {{ font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; max-width: 52em;
       margin: 2em auto; padding: 0 1em; line-height: 1.5; color: #1d1d1d; }}
h1, h2, h3 {{ color: #1f4f9c; }}
code, pre {{ background: #f2f4f8; }}
pre {{ padding: .6em; overflow-x: auto; }}
table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #c9d6ea; padding: .3em .6em; vertical-align: top; }}
img {{ max-width: 100%; border: 1px solid #c9d6ea; }}
.toc {{ background: #f7f9fc; padding: .5em 1em; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""


def main():
    source = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    html = markdown.markdown(source.read_text(encoding="utf-8"),
                             extensions=["tables", "toc", "fenced_code"])
    (out / "index.html").write_text(PAGE.format(body=html), encoding="utf-8")
    images = source.parent / "images"
    if images.is_dir():
        shutil.copytree(images, out / "images", dirs_exist_ok=True)


if __name__ == "__main__":
    main()
