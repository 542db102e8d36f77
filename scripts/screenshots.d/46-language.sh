# The interface language: the title bar's language list (its drawn flags),
# the status bar's compatibility indicator in English on an HWPX whose DOCX
# form only approximates it (every character at 80 % width), and Qt's own
# print dialog in Korean.
shot language-list.png "mousemove 1033 21 click 1" --light
shot language-list-dark.png "mousemove 1033 21 click 1"
if [ -n "$DOC_PATH" ] && [ "${DOC_PATH##*.}" = "hwpx" ]; then
  narrow="$(mktemp -d)/narrow.hwpx"
  python3 - "$DOC_PATH" "$narrow" <<'PY'
import re, sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w") as zout:
    for info in zin.infolist():
        data = zin.read(info.filename)
        if info.filename == "Contents/header.xml":
            data = re.sub(rb'(<hh:ratio hangul=)"100"', rb'\1"80"', data)
        zout.writestr(info, data)
PY
  shot english-compatibility.png "" --lang en "$narrow"
  shot korean-compatibility.png "" --lang ko "$narrow"
  rm -rf "$(dirname "$narrow")"
fi
shot korean-print-dialog.png "key ctrl+p" --lang ko
