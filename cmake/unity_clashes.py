#!/usr/bin/env python3
"""Sorts the source files of one target into the batches of its unity build (cmake/Veltrane.cmake, veltrane_unity).

A unity build compiles several .cpp files as one, so file-local names (an anonymous namespace's helpers, static
functions, constants, classes, enumerators) of one file meet those of the others. This reads each file's names at
namespace scope and puts each file in the first batch with room none of whose files takes one of its names, so two
files with a name in common never meet. Files that define macros are compiled alone, since a macro would reach the
files after it, and so are files that include the host's C headers (<unistd.h>, <sys/socket.h>), whose macros and
names the layer's Windows-shaped headers share. It reads declarations as they are written in this code base (one
statement at namespace scope each), not C++ in general; what it misses shows as a compile error naming both
definitions, mended by renaming one or by VELTRANE_UNITY_SKIP.

A name hides the same name of an enclosing namespace: where one file has a helper State() at global scope and another
win::State(HWND), the first file's code inside namespace win would find the second's. Such pairs stay apart too.

A using-directive (using namespace win::imagelist;) brings the names its namespace declares in the headers the file
includes to global scope, where a file-local name of another file would join their overloads: such pairs stay apart
as well.

Usage: unity_clashes.py <output file> <files per batch> <cache file> <include roots, ;-separated> <source>...
The output has a line per file: its batch's number, or "-" for a file compiled alone, a space and the file.
Or: unity_clashes.py --jobs <job file> <files per batch> <cache file> <include roots, ;-separated>
for many targets in one go, each a line of the job file: its output file and its sources, separated by tabs.
"""
import os
import pickle
import re
import sys

IDENT = r"[A-Za-z_]\w*"
KEYWORDS = {
    "const", "constexpr", "consteval", "constinit", "static", "inline", "extern", "volatile", "unsigned", "signed",
    "int", "long", "short", "char", "bool", "void", "float", "double", "auto", "struct", "class", "enum", "union",
    "typename", "template", "operator", "thread_local", "mutable", "return", "sizeof", "decltype", "noexcept",
    "override", "final", "public", "private", "protected", "virtual", "explicit", "friend", "using", "namespace",
    "typedef", "new", "delete", "this", "true", "false", "nullptr", "if", "else", "for", "while", "do", "switch",
    "case", "default", "break", "continue", "goto", "try", "catch", "throw", "static_assert", "alignas", "requires",
}


def strip(text):
    """The text without comments, string and character literals (kept as empty quotes), and preprocessor lines;
    also the names the file #defines and the host C headers (<name.h>) it includes."""
    out = []
    defines = []
    includes = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A directive, with its continuation lines.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                if k > 0 and text[k - 1] == "\\" and k < n:
                    j = k + 1
                    continue
                break
            directive = text[i:k]
            m = re.match(r"#\s*define\s+(" + IDENT + ")", directive)
            if m:
                defines.append(m.group(1))
            m = re.match(r'#\s*include\s*"([^"]+)"', directive)
            if m:
                includes.append(m.group(1))
            m = re.match(r"#\s*include\s*<((?:\w+/)*\w+\.h)>", directive)
            if m and not m.group(1).startswith(("gtest/", "gmock/", "benchmark/")):
                defines.append("<" + m.group(1) + ">")
            out.append("\n" * directive.count("\n"))
            i = k
            continue
        line_start = False
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            k = text.find("\n", i)
            i = n if k < 0 else k
        elif text.startswith("/*", i):
            k = text.find("*/", i + 2)
            i = n if k < 0 else k + 2
            out.append(" ")
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), defines, includes


def declared_name(statement, at_brace):
    """The name a statement at namespace scope declares, or None."""
    s = statement.strip()
    s = re.sub(r"^template\s*<.*?>\s*", "", s, flags=re.S) if s.startswith("template") else s
    if not s or s.startswith(("using namespace", "static_assert", "namespace", "extern \"\"", "friend")):
        return None
    m = re.match(r"using\s+(" + IDENT + r")\s*=", s)
    if m:
        return m.group(1)
    if s.startswith("using "):
        return None  # a using-declaration: handled apart
    m = re.match(r"typedef\b.*?(" + IDENT + r")\s*(\[.*\])?$", s, flags=re.S)
    if m:
        return m.group(1)
    m = re.match(r"(?:(?:static|inline|constexpr)\s+)*(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:alignas\([^)]*\)\s*)?(" + IDENT + r")\b", s)
    if m:
        # A forward declaration repeats harmlessly; a definition (or an opaque enum) takes the name.
        if at_brace or ":" in s[m.end():] and s.startswith("enum"):
            return m.group(1)
        if re.search(r"\)\s*(const\s*)?$", s) or "=" in s or "(" in s:
            pass  # a function returning or a variable of a class type: fall through
        else:
            return None
    # Up to the first '(', '=', '{' or '[' at bracket depth 0 (template arguments aside).
    depth = 0
    cut = len(s)
    for idx, ch in enumerate(s):
        if ch == "<":
            depth += 1
        elif ch == ">" and depth > 0:
            depth -= 1
        elif depth == 0 and ch in "(={[":
            cut = idx
            break
    head = s[:cut].rstrip()
    if re.search(r"operator\s*\S*$", head):
        return None
    m = re.search(r"(::\s*)?(~?" + IDENT + r")$", head)
    if not m or m.group(1):
        return None  # a member defined out of its class, or nothing named
    name = m.group(2)
    if name in KEYWORDS or name.startswith("~"):
        return None
    if re.fullmatch(r"[A-Z][A-Z0-9_]*", name) and cut < len(s) and s[cut] == "(" and head == name:
        return None  # a macro at namespace scope: TEST(...), IMPLEMENT_DYNAMIC(...), BEGIN_MESSAGE_MAP(...)
    return name


NAMES_CACHE = {}  # path: ((modification time, size), what names_of read), kept in a file between runs


def names_of(path):
    st = os.stat(path)
    key = (st.st_mtime_ns, st.st_size)
    hit = NAMES_CACHE.get(path)
    if hit and hit[0] == key:
        return hit[1]
    result = read_names(path)
    NAMES_CACHE[path] = (key, result)
    return result


def read_names(path):
    """(names declared at namespace scope, {name: qualified} of using-declarations, macros defined and host
    headers included)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text, defines, includes = strip(f.read())
    directives = set()
    names = set()
    usings = {}
    stack = []  # kinds of the open braces: "ns", "enum", "other"
    closed = 0  # how many of them are not namespaces
    spaces = []  # the names of the open namespaces ("" for an anonymous one)

    def scoped(name):
        return "::".join(x for x in spaces + [name] if x)

    statement = []
    enum_items = []
    for ch in text:
        at_scope = closed == 0
        if ch == "{":
            st = "".join(statement)
            if at_scope:
                m = re.search(r"\bnamespace\b([^;]*)$", st)
                if m or re.search(r'extern\s*""\s*$', st):
                    stack.append("ns")
                    spaces.append(re.sub(r"\s+", "", m.group(1)) if m else "")
                    statement = []
                    continue
                name = declared_name(st, True)
                if name:
                    names.add(scoped(name))
                if re.match(r"\s*(?:typedef\s+)?enum\b(?!\s+(class|struct)\b)", st):
                    stack.append("enum")
                    closed += 1
                    enum_items = [""]
                    statement = []
                    continue
            stack.append("other")
            closed += 1
            statement = []
            continue
        if ch == "}":
            if stack:
                kind = stack.pop()
                if kind != "ns":
                    closed -= 1
                if kind == "ns":
                    spaces.pop()
                if kind == "enum":
                    for item in enum_items:
                        m = re.match(r"\s*(" + IDENT + ")", item)
                        if m:
                            names.add(scoped(m.group(1)))
            statement = []
            continue
        if stack and stack[-1] == "enum":
            if ch == ",":
                enum_items.append("")
            else:
                enum_items[-1] += ch
            continue
        if not at_scope:
            continue
        if ch == ";":
            st = "".join(statement).strip()
            statement = []
            m = re.match(r"using\s+namespace\s+([\w:\s]+)$", st)
            if m:
                directives.add(re.sub(r"\s+", "", m.group(1)).lstrip(":"))
                continue
            m = re.match(r"using\s+((?:" + IDENT + r")?(?:::\s*" + IDENT + r")+)$", st)
            if m:
                qualified = re.sub(r"\s+", "", m.group(1))
                usings[scoped(qualified.rsplit("::", 1)[1])] = qualified
                continue
            name = declared_name(st, False)
            if name:
                names.add(scoped(name))
            continue
        statement.append(ch)
    return names, usings, defines, includes, directives


def resolve(include, source, roots):
    """The file an #include "..." names, looked up beside the source and then in the include roots."""
    for base in [os.path.dirname(source)] + roots:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate):
            return candidate
    return None


def header_names(path, roots, cache):
    """The names declared in the project headers a file includes, directly or through other headers."""
    seen = set()
    pending = [path]
    declared = set()
    while pending:
        current = pending.pop()
        if current not in cache:
            try:
                names, _, _, includes, _ = names_of(current)
            except OSError:
                names, includes = set(), []
            cache[current] = (names, [h for h in (resolve(i, current, roots) for i in includes) if h])
        names, headers = cache[current]
        if current != path:
            declared |= names
        for header in headers:
            if header not in seen:
                seen.add(header)
                pending.append(header)
    return declared


def exposed_by(directives, includes, path, roots, names, cache):
    """The names a file's using-directives bring to global scope: those its own included headers (and the file
    itself) declare in the namespaces it names."""
    if not directives:
        return {}
    declared = set(names)
    for include in includes:
        header = resolve(include, path, roots)
        if header is None:
            continue
        if header not in cache:
            try:
                # A header's using-declaration (namespace a { using b::f; }) declares a::f as well.
                names_read, usings_read = names_of(header)[:2]
                cache[header] = names_read | set(usings_read)
            except OSError:
                cache[header] = set()
        declared |= cache[header]
    exposed = {}
    for name in declared:
        space, _, last = name.rpartition("::")
        if space in directives:
            exposed.setdefault(last, set()).add(space)
    return exposed


def nested(a, b):
    """Whether one of two namespaces ("" for the global one) encloses the other, or they are the same."""
    return a == b or not a or not b or a.startswith(b + "::") or b.startswith(a + "::")


class Batch:
    """The files of one unity batch and the names they take."""

    def __init__(self):
        self.files = []
        self.taken = {}  # name: "def" or the qualified name of a using-declaration
        self.scopes = {}  # unqualified name: the namespaces the batch's files define it in
        self.exposed_taken = {}  # global names that using-directives of the batch's files reach: their namespaces
        self.own = set()  # names the batch's files declare that no header they include declares
        self.from_headers = set()  # names the headers the batch's files include declare

    def clashes(self, names, usings, exposed, own, from_headers):
        taken, exposed_taken = self.taken, self.exposed_taken
        # A file's own helper would meet a function of the same name that a header of another file declares.
        if own & self.from_headers or from_headers & self.own:
            return True
        global_names = {name for name in names if "::" not in name}
        if any(name in taken for name in names):
            return True
        for name in names:
            space, _, last = name.rpartition("::")
            if any(nested(space, other) for other in self.scopes.get(last, ())):
                return True
        if any(taken.get(name, q) != q for name, q in usings.items()):
            return True
        # A global file-local name would join the overloads a using-directive of another file reaches.
        if any(name in exposed_taken for name in global_names):
            return True
        if any(taken.get(name) == "def" for name in exposed):
            return True
        # Two using-directives (or a using-declaration) reaching one name in different namespaces make it ambiguous.
        if any(exposed_taken.get(name, spaces) != spaces for name, spaces in exposed.items()):
            return True
        if any(name in exposed_taken and exposed_taken[name] != {q.rpartition("::")[0]} for name, q in usings.items()):
            return True
        return any(name in taken and taken[name] != "def" and {taken[name].rpartition("::")[0]} != spaces
                   for name, spaces in exposed.items())

    def add(self, path, names, usings, exposed, own, from_headers):
        self.files.append(path)
        self.own |= own
        self.from_headers |= from_headers
        for name in names:
            self.taken[name] = "def"
            space, _, last = name.rpartition("::")
            self.scopes.setdefault(last, set()).add(space)
        for name, q in usings.items():
            self.taken[name] = q
        for name, spaces in exposed.items():
            self.exposed_taken.setdefault(name, set()).update(spaces)


def batch_lines(sources, size, roots, cache, header_cache):
    """The output's lines for one target's sources."""
    alone = []
    batches = []
    for path in sources:
        try:
            names, usings, defines, includes, directives = names_of(path)
        except OSError:
            continue
        if defines:
            alone.append(path)
            continue
        exposed = exposed_by(directives, includes, path, roots, names, cache)
        from_headers = header_names(path, roots, header_cache)
        own = names - from_headers
        # The first batch with room whose files take none of this file's names; files keep their order.
        batch = next((b for b in batches
                      if len(b.files) < size and not b.clashes(names, usings, exposed, own, from_headers)), None)
        if batch is None:
            batch = Batch()
            batches.append(batch)
        batch.add(path, names, usings, exposed, own, from_headers)
    lines = ["- " + p for p in alone]
    for number, batch in enumerate(batches):
        # A batch of one file is compiled as the file itself.
        lines += [("- " if len(batch.files) == 1 else "%d " % number) + p for p in batch.files]
    return lines


def main():
    if sys.argv[1] == "--jobs":
        job_file, size, cache_file, roots = sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5].split(";")
        with open(job_file, encoding="utf-8") as f:
            jobs = [(fields[0], fields[1:]) for fields in (line.rstrip("\n").split("\t") for line in f) if fields[0]]
    else:
        output, size, cache_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
        jobs = [(output, sys.argv[5:])]
        roots = sys.argv[4].split(";")
    try:
        with open(cache_file, "rb") as f:
            NAMES_CACHE.update(pickle.load(f))
    except (OSError, EOFError, pickle.UnpicklingError, AttributeError, ValueError):
        pass
    known = len(NAMES_CACHE)
    # What a file declares depends on the file alone, so the targets share what has been read.
    cache = {}
    header_cache = {}
    for output, sources in jobs:
        lines = batch_lines(sources, size, roots, cache, header_cache)
        with open(output, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))
    if len(NAMES_CACHE) != known:
        with open(cache_file + ".new", "wb") as f:
            pickle.dump(NAMES_CACHE, f)
        os.replace(cache_file + ".new", cache_file)


if __name__ == "__main__":
    main()
