# Side panels and the extended preview window over a document given on the
# command line: the format panel (F7) and the preview (Ctrl+Shift+B), whose
# pages the page renderer beside the program draws.
if [ -n "$DOC_PATH" ]; then
  shot format-panel.png "key F7" "$DOC_PATH"
  shot format-panel-light.png "key F7" --light "$DOC_PATH"
  shot extended-preview.png "key ctrl+shift+b sleep 8" "$DOC_PATH"
fi
# The outline, tracked-changes and comment panels, opened from the View tab's
# first group (tab header at x 329, its buttons at y 90, 113 and 136).
view_button() { echo "search --onlyvisible --name brixo.Pennix mousemove --window %1 329 59 click 1 sleep 0.6 mousemove --window %1 45 $1 click 1"; }
# A Word file with tracked changes and a comment shows the review and comment
# panels with something in them.
review_doc="../shared/corpus/docx/test_docx_golden_track_changes_move.docx"
[ -f "$review_doc" ] && review_doc="$(realpath "$review_doc")" || review_doc="$DOC_PATH"
if [ -n "$DOC_PATH" ]; then
  shot outline-panel.png "$(view_button 90)" "$DOC_PATH"
fi
if [ -n "$review_doc" ]; then
  shot review-panel.png "$(view_button 113)" "$review_doc"
  shot comment-panel.png "$(view_button 136)" "$review_doc"
  shot review-panel-light.png "$(view_button 113)" --light "$review_doc"
fi
