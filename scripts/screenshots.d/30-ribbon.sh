# The ribbon's tabs over an opened document.
# Tab headers sit in the bar under the 44-pixel title bar; a click selects one.
tab_click() { echo "search --onlyvisible --name brixo.Pennix mousemove --window %1 $1 59 click 1"; }
if [ -n "$DOC_PATH" ]; then
  shot ribbon-file.png "$(tab_click 43)" "$DOC_PATH"
  shot ribbon-home.png "" "$DOC_PATH"
  shot ribbon-home-light.png "" --light "$DOC_PATH"
  shot ribbon-insert.png "$(tab_click 175)" "$DOC_PATH"
  shot ribbon-page.png "$(tab_click 252)" "$DOC_PATH"
  shot ribbon-view.png "$(tab_click 329)" "$DOC_PATH"
  shot ribbon-tools.png "$(tab_click 393)" "$DOC_PATH"
  shot ribbon-design.png "$(tab_click 468)" "$DOC_PATH"
  shot ribbon-references.png "$(tab_click 543)" "$DOC_PATH"
  shot ribbon-review.png "$(tab_click 614)" "$DOC_PATH"
  shot ribbon-review-light.png "$(tab_click 614)" --light "$DOC_PATH"
fi
