# Side panels and the extended preview window over a document given on the
# command line: the format panel (F7) and the preview (Ctrl+Shift+B), whose
# pages the page renderer beside the program draws.
if [ -n "$DOC_PATH" ]; then
  shot format-panel.png "key F7" "$DOC_PATH"
  shot format-panel-light.png "key F7" --light "$DOC_PATH"
  shot extended-preview.png "key ctrl+shift+b sleep 8" "$DOC_PATH"
fi
