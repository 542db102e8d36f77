# The ribbon's File, Home, Insert, Page and View tabs over an opened document.
# Tab headers sit in the bar under the 44-pixel title bar; a click selects one.
if [ -n "$DOC_PATH" ]; then
  shot ribbon-file.png "getactivewindow mousemove --window %1 44 60 click 1" "$DOC_PATH"
  shot ribbon-home.png "" "$DOC_PATH"
  shot ribbon-home-light.png "" --light "$DOC_PATH"
  shot ribbon-insert.png "getactivewindow mousemove --window %1 177 60 click 1" "$DOC_PATH"
  shot ribbon-page.png "getactivewindow mousemove --window %1 256 60 click 1" "$DOC_PATH"
  shot ribbon-view.png "getactivewindow mousemove --window %1 335 60 click 1" "$DOC_PATH"
fi
