"""Prints the first sheet's numeric cells as the file stores them, one per line:
address, "n" for a number or "f" for a formula's stored numeric result, and the raw
text of its <v> element, untouched by any reader's number parsing."""
import re
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    xml = archive.read("xl/worksheets/sheet1.xml").decode("utf-8")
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
