"""Prints the numeric cells of a workbook's first sheet, or of the sheet named by the
second argument, as the file stores them, one per line: address, "n" for a number or "f"
for a formula's stored numeric result, and the raw text of its <v> element, untouched by
any reader's number parsing. With "--names" instead, prints the sheet names in order."""
import re
import sys
import zipfile


def sheet_files(archive):
    """The sheet names in order, each with its part in the archive."""
    workbook = archive.read("xl/workbook.xml").decode("utf-8")
    relations = archive.read("xl/_rels/workbook.xml.rels").decode("utf-8")
    targets = {}
    for relation in re.finditer(r"<Relationship ([^>]*)/>", relations):
        attributes = relation.group(1)
        ident = re.search(r'\bId="([^"]+)"', attributes).group(1)
        target = re.search(r'\bTarget="([^"]+)"', attributes).group(1)
        targets[ident] = "xl/" + target.lstrip("/").removeprefix("xl/")
    sheets = []
    for sheet in re.finditer(r"<sheet ([^>]*)/>", workbook):
        attributes = sheet.group(1)
        name = re.search(r'\bname="([^"]+)"', attributes).group(1)
        ident = re.search(r'\br:id="([^"]+)"', attributes).group(1)
        name = (name.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"')
                .replace("&apos;", "'").replace("&amp;", "&"))
        sheets.append((name, targets[ident]))
    return sheets


with zipfile.ZipFile(sys.argv[1]) as archive:
    sheets = sheet_files(archive)
    if len(sys.argv) > 2 and sys.argv[2] == "--names":
        for name, _ in sheets:
            print(name)
        sys.exit(0)
    wanted = sys.argv[2] if len(sys.argv) > 2 else sheets[0][0]
    parts = [part for name, part in sheets if name == wanted]
    if not parts:
        sys.exit(f"no sheet named {wanted}")
    xml = archive.read(parts[0]).decode("utf-8")
for match in re.finditer(r"<c ([^>]*?)(/>|>(.*?)</c>)", xml, re.S):
    attributes, body = match.group(1), match.group(3) or ""
    address = re.search(r'\br="([A-Z]+[0-9]+)"', attributes).group(1)
    kind = re.search(r'\bt="([a-z]+)"', attributes)
    if kind and kind.group(1) not in ("n",):
        continue
    value = re.search(r"<v>(.*?)</v>", body, re.S)
    if value is None:
        continue
    print(f"{address}\t{'f' if '<f' in body else 'n'}\t{value.group(1)}")
