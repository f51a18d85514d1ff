#!/usr/bin/env python3
"""Checks that the map names only what exists.

Read: doc/architecture.md (the text inside `backticks`), the comments of every header (*.h), and
the opening comment of every source file (*.cpp, up to its first line that is not a comment).
In them, these references must hold:

  path           a word with a slash or a file extension, such as `audio/SoundDecode.h`,
                 `tests/ui/dialogs/` or WorkerProcess.cpp: the file or folder is in the tree
                 (relative to the root; a name without a folder may stand anywhere in the tree).
                 In the document only paths inside backticks count; paths with a placeholder
                 (<folder>, *, $) and build outputs (build/...) are passed over.
  File.cpp:Name  the file exists and defines Name (Name followed by "(", or "def Name").
  Class::Member  Class is a class, struct, enum or namespace of the tree that names Member, or
                 some file writes Class::Member. Names of Qt, the standard library and the other
                 libraries used (std::, Q...::, Qt::, CLI::, testing::) are passed over.
  `Name` (`path` in the document: an identifier in backticks followed by the file it is said to
                 be in, in parentheses: the file names the identifier.

Prints each broken reference as file:line: reference: why, and exits 1 when there is one.
Run from anywhere: scripts/check-docs.py [ROOT].
"""
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

EXTENSIONS = r"(?:cpp|h|py|sh|cmake|md)"
# A path: folders and a file with a known extension, or folders ending in a slash.
PATH_IN_COMMENT = re.compile(r"(?<![\w./<-])((?:[\w.-]+/)*[\w-]+(?:\.[\w-]+)*\." + EXTENSIONS + r")(?![\w/])")
FILE_FUNCTION = re.compile(r"\b([\w/.-]+\." + EXTENSIONS + r"):(~?[A-Za-z_]\w*)")
SCOPED = re.compile(r"(?<![\w:])((?:[a-z_]\w*::)*)([A-Z]\w*)::(~?[A-Za-z_]\w*)")
FOREIGN_SCOPES = re.compile(r"^(?:std|Qt|Q[A-Z]\w*|CLI|testing)$")
BACKTICKS = re.compile(r"`([^`\n]+)`")
NAME_THEN_PATH = re.compile(r"`((?:\w+::)*~?[A-Za-z_]\w*)(?:\([^`]*\))?`,? \(?`([\w/.-]+\." + EXTENSIONS + r")`")


def tracked_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files"], capture_output=True, text=True, check=True)
    return [line for line in out.stdout.splitlines() if line]


FILES = tracked_files()
FILE_SET = set(FILES)
FOLDERS = {os.path.dirname(f) for f in FILES}
for folder in list(FOLDERS):
    while folder:
        folder = os.path.dirname(folder)
        FOLDERS.add(folder)
BY_NAME = {}
for f in FILES:
    BY_NAME.setdefault(os.path.basename(f), []).append(f)
SOURCES = [f for f in FILES if f.endswith((".h", ".cpp"))]
_TEXT = {}


def text_of(path):
    if path not in _TEXT:
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            _TEXT[path] = f.read()
    return _TEXT[path]


def resolve(path, near=None):
    """The tracked files a path names: from the root, beside `near`, or by its name alone."""
    path = path.rstrip("/")
    if path in FILE_SET:
        return [path]
    if near:
        beside = os.path.normpath(os.path.join(os.path.dirname(near), path))
        if beside in FILE_SET:
            return [beside]
    if "/" not in path:
        return BY_NAME.get(path, [])
    # A path written from inside its library's folder (tempo/TempoAnalysis.h in worker/) or
    # with its folder shortened.
    return [f for f in FILES if f.endswith("/" + path)]


def path_exists(path, near=None):
    if path.rstrip("/") in FOLDERS:
        return True
    if resolve(path, near):
        return True
    # A system header named in a comment.
    return path.endswith(".h") and os.path.exists(os.path.join("/usr/include", path))


def defines(path, name):
    text = text_of(path) if path.endswith(".py") else code_of(path)
    if path.endswith(".py"):
        return re.search(r"\bdef " + re.escape(name) + r"\b", text) is not None
    return re.search(r"\b" + re.escape(name.lstrip("~")) + r"\s*\(", text) is not None


_CODE = {}


def code_of(path):
    """A source file without its comments, so that a reference never proves itself."""
    if path not in _CODE:
        text = re.sub(r"/\*.*?\*/", " ", text_of(path), flags=re.S)
        _CODE[path] = re.sub(r"//[^\n]*", "", text)
    return _CODE[path]


_DEFINITIONS = {}


def definitions_of(name):
    """Files that define a class, struct, enum or namespace called name."""
    if name not in _DEFINITIONS:
        pattern = re.compile(r"\b(?:class|struct|enum(?:\s+class)?|namespace)\s+" + re.escape(name) + r"\b")
        _DEFINITIONS[name] = [f for f in SOURCES if pattern.search(code_of(f))]
    return _DEFINITIONS[name]


def bases_of(name):
    """The classes a class of the tree derives from."""
    pattern = re.compile(r"\b(?:class|struct)\s+" + re.escape(name) + r"\b(?:\s+final)?\s*:([^{;]*)\{")
    bases = []
    for f in definitions_of(name):
        for m in pattern.finditer(code_of(f)):
            bases += re.findall(r"(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", m.group(1).strip())
    return bases


def scoped_exists(scope, member, seen=()):
    written = scope + "::" + member
    if any(written in code_of(f) for f in SOURCES):
        return True
    word = re.compile(r"\b" + re.escape(member.lstrip("~")) + r"\b")
    if any(word.search(code_of(f)) for f in definitions_of(scope)):
        return True
    # A member it inherits.
    return any(scoped_exists(base, member, seen + (scope,)) for base in bases_of(scope) if base not in seen)


def check_reference_text(text, near, report, paths_too=True):
    """The references of one comment line or one backtick span."""
    for m in FILE_FUNCTION.finditer(text):
        found = resolve(m.group(1), near)
        if not found:
            report(m.group(0), "no such file")
        elif not any(defines(f, m.group(2)) for f in found):
            report(m.group(0), f"{m.group(2)} is not defined in {', '.join(found)}")
    for m in SCOPED.finditer(text):
        namespaces, scope, member = m.group(1), m.group(2), m.group(3)
        if FOREIGN_SCOPES.match(scope) or namespaces.startswith("std::"):
            continue
        if not scoped_exists(scope, member):
            report(m.group(0), f"no {scope} naming {member} in the tree")
    if paths_too:
        for m in PATH_IN_COMMENT.finditer(FILE_FUNCTION.sub(lambda f: f.group(1), text)):
            if not path_exists(m.group(1), near):
                report(m.group(1), "no such file")


def comment_lines(path):
    """(line number, comment text) of a header's comments or a source file's opening comment."""
    lines = text_of(path).split("\n")
    if path.endswith(".h"):
        for number, line in enumerate(lines, 1):
            stripped = line.strip()
            if stripped.startswith("#include"):
                continue
            at = line.find("//")
            if at >= 0 and line.count('"', 0, at) % 2 == 0:
                yield number, line[at + 2:]
    else:
        for number, line in enumerate(lines, 1):
            if not line.startswith("//"):
                break
            yield number, line[2:]


def check_document(path, problems):
    for number, line in enumerate(text_of(path).split("\n"), 1):
        def report(reference, why):
            problems.append(f"{path}:{number}: {reference}: {why}")

        for m in NAME_THEN_PATH.finditer(line):
            name, file = m.group(1).split("::")[-1], m.group(2)
            found = resolve(file)
            if found and not any(re.search(r"\b" + re.escape(name.lstrip("~")) + r"\b", text_of(f)) for f in found):
                report(f"`{m.group(1)}` (`{file}`)", f"{file} does not name {name}")
        for span in BACKTICKS.findall(line):
            check_reference_text(span, None, report, paths_too=False)
            for word in span.split():
                word = word.strip("(),;")
                if not re.fullmatch(r"[\w.-]+(?:/[\w.-]*)+|[\w-]+\." + EXTENSIONS, word):
                    continue
                if word.startswith(("build/", "/", "~")) or re.search(r"[<>*$]", word):
                    continue
                if not path_exists(word):
                    report(word, "no such file or folder")


def main():
    problems = []
    check_document("doc/architecture.md", problems)
    for path in SOURCES:
        for number, text in comment_lines(path):
            def report(reference, why, number=number):
                problems.append(f"{path}:{number}: {reference}: {why}")

            check_reference_text(text, path, report)
    for problem in problems:
        print(problem)
    sys.stdout.flush()
    if problems:
        print(f"check-docs: {len(problems)} reference(s) to nothing", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
