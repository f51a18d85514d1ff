#!/usr/bin/env python3
"""Makes the program's help page from the README: the parts written for users (not how to build,
install or measure it), as one HTML page with the README's pictures in a folder beside it.

    make_help.py README.md CMARK OUT.html PICTURE_FOLDER_NAME
"""
import html
import os
import re
import shutil
import subprocess
import sys

# Sections of the README for developers and packagers, left out of the help.
LEFT_OUT = {"Installing", "Layout", "Measuring", "Performance"}


def user_markdown(readme):
    sections = re.split(r"(?m)^(?=## )", readme)
    intro, rest = sections[0], sections[1:]
    # The introduction opens with how to build and test; the help starts at the first picture.
    first_picture = intro.find("![")
    title, _, _ = intro.partition("\n")
    kept = [title + "\n\n" + (intro[first_picture:] if first_picture >= 0 else intro)]
    for section in rest:
        heading = section.splitlines()[0][3:].strip()
        if heading not in LEFT_OUT:
            kept.append(section)
    return "\n".join(kept)


def main():
    readme_path, cmark, out_html, picture_folder = sys.argv[1:5]
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    markdown = user_markdown(readme)
    body = subprocess.run([cmark, "--to", "html"], input=markdown.encode("utf-8"),
                          stdout=subprocess.PIPE, check=True).stdout.decode("utf-8")
    source_folder = os.path.dirname(os.path.abspath(readme_path))
    out_folder = os.path.dirname(os.path.abspath(out_html))
    pictures = os.path.join(out_folder, picture_folder)
    os.makedirs(pictures, exist_ok=True)

    def move_picture(match):
        source = html.unescape(match.group(1))
        name = os.path.basename(source)
        shutil.copyfile(os.path.join(source_folder, source), os.path.join(pictures, name))
        return 'src="%s/%s"' % (picture_folder, html.escape(name))

    body = re.sub(r'src="([^"]+\.png)"', move_picture, body)
    page = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tempolar help</title>
<style>
body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; line-height: 1.4; }
img { max-width: 100%%; height: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
code, pre { background: #f2f2f2; }
</style>
</head>
<body>
%s</body>
</html>
""" % body
    with open(out_html, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
