# The ribbon's File, Home, Insert, Page and View tabs over an opened document.
# Tab headers sit in the bar under the 44-pixel title bar; a click selects one.
tab_click() { echo "search --onlyvisible --name brixo.Pennix mousemove --window %1 $1 59 click 1"; }
if [ -n "$DOC_PATH" ]; then
  shot ribbon-file.png "$(tab_click 43)" "$DOC_PATH"
  shot ribbon-home.png "" "$DOC_PATH"
  shot ribbon-home-light.png "" --light "$DOC_PATH"
  shot ribbon-insert.png "$(tab_click 175)" "$DOC_PATH"
  shot ribbon-page.png "$(tab_click 252)" "$DOC_PATH"
  shot ribbon-view.png "$(tab_click 329)" "$DOC_PATH"
fi
