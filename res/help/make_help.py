#!/usr/bin/env python3
"""Makes the program's help page: its Markdown source (GitHub's flavour, with tables) as one HTML
page, each heading with an id the page's own links use, and the pictures it shows copied into a
folder beside it.

    make_help.py SOURCE.md CMARK_GFM OUT.html PICTURE_FOLDER_NAME
"""
import html
import os
import re
import shutil
import subprocess
import sys


def heading_id(text, taken):
    """The id of a heading, as GitHub makes it: lower case, words joined by hyphens."""
    slug = re.sub(r"[^\w\- ]", "", html.unescape(re.sub(r"<[^>]+>", "", text)).lower())
    slug = re.sub(r"\s", "-", slug.strip())
    unique, n = slug, 1
    while unique in taken:
        unique = "%s-%d" % (slug, n)
        n += 1
    taken.add(unique)
    return unique


def main():
    source, cmark, out_html, picture_folder = sys.argv[1:5]
    with open(source, encoding="utf-8") as f:
        markdown = f.read()
    body = subprocess.run([cmark, "--extension", "table", "--to", "html"],
                          input=markdown.encode("utf-8"), stdout=subprocess.PIPE,
                          check=True).stdout.decode("utf-8")

    taken = set()
    body = re.sub(r"<(h[1-6])>(.*?)</\1>",
                  lambda m: '<%s id="%s">%s</%s>' % (m.group(1), heading_id(m.group(2), taken),
                                                     m.group(2), m.group(1)),
                  body)

    # The pictures go into a folder of their own beside the page, by their file names.
    source_folder = os.path.dirname(os.path.abspath(source))
    out_folder = os.path.dirname(os.path.abspath(out_html))
    pictures = os.path.join(out_folder, picture_folder)
    os.makedirs(pictures, exist_ok=True)

    def move_picture(match):
        picture = os.path.normpath(os.path.join(source_folder, html.unescape(match.group(1))))
        name = os.path.basename(picture)
        shutil.copyfile(picture, os.path.join(pictures, name))
        return 'src="%s/%s"' % (picture_folder, html.escape(name))

    body = re.sub(r'src="([^"]+)"', move_picture, body)
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    page = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>%s</title>
<style>
body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }
img { max-width: 100%%; height: auto; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
code, pre { background: #f2f2f2; }
</style>
</head>
<body>
%s</body>
</html>
""" % (re.sub(r"<[^>]+>", "", title.group(1)) if title else "Help", body)
    with open(out_html, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
